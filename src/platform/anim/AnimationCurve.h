#pragma once
// A float that changes over time: keyframes joined by cubic Hermite segments, with a wrap mode
// for times before the first key and after the last. Lights, HUD widgets and animation clips
// sample these; level content keeps them as JSON.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace dl {

// What a curve (or a clip) does outside its key range.
enum class WrapMode {
  Clamp,     // hold the first / last value
  Loop,      // start again from the first key
  PingPong,  // run back and forth
};

// Tangents are slopes (value per second). An infinite tangent makes the segment a step: it holds
// the left key's value until the right key.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A flat curve from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float value);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // A smooth start and stop from (t0, v0) to (t1, v1): flat tangents at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // The value at time t. An empty curve reads 0; a single key reads its value everywhere.
  float Evaluate(float t) const;

  // Keeps the keys sorted by time; returns the new key's index. A key at an existing time
  // replaces that key.
  size_t AddKey(const Keyframe& k);
  size_t AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
  // Sets every key's tangents to the slopes of the straight lines to its neighbours.
  void SetLinearTangents();

  const std::vector<Keyframe>& keys() const { return keys_; }
  size_t length() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }
  float duration() const { return endTime() - startTime(); }

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

  // JSON form:
  //   {"keys": [[t, v], [t, v, in, out], {"time": t, "value": v, "in": a, "out": b}, ...],
  //    "preWrap": "clamp" | "loop" | "pingpong", "postWrap": ..., "wrap": ... (sets both)}
  // A key given without tangents gets the slopes to its neighbours (a polyline through the keys);
  // "in"/"out" may also be "step". Keys need not be sorted. Bad input fails with a message and
  // leaves nothing half-built.
  static std::optional<AnimationCurve> FromJson(const nlohmann::json& j, std::string* error = nullptr);
  static std::optional<AnimationCurve> Parse(std::string_view text, std::string* error = nullptr);
  nlohmann::json ToJson() const;

 private:
  float EvaluateInside(float t) const;

  std::vector<Keyframe> keys_;
};

// Maps t into [start, start + length] by the wrap mode (used by curves and clips alike).
float WrapTime(float t, float start, float length, WrapMode mode);

const char* WrapModeName(WrapMode m);
std::optional<WrapMode> ParseWrapMode(std::string_view name);

}  // namespace dl

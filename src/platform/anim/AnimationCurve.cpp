/*
 * Samples keyframed curves and converts them to and from JSON. A sample goes through Evaluate,
 * which brings a time outside the key range back in with WrapTime, and then through
 * EvaluateInside, which finds the two keys around the time and joins them with a cubic. That
 * search needs keys_ sorted by time, an order the constructor and AddKey keep up. FromJson builds
 * its result through the same constructor and takes missing tangents from SetLinearTangents.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace dl {
namespace {

void Fail(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
}

// A tangent in JSON: a finite number, or "step" for a held value.
bool ReadTangent(const nlohmann::json& v, float& out) {
  // JSON has no literal for infinity, so the word stands in for it. EvaluateInside tests for the
  // infinite slope and holds the left key's value.
  if (v.is_string() && v.get<std::string>() == "step") {
    out = std::numeric_limits<float>::infinity();
    return true;
  }
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return false;
  out = static_cast<float>(d);
  return true;
}

// Refuses a double outside float range before the cast: 1e39 is a finite double but does not fit a
// float. On failure out is left as it was.
bool ReadNumber(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// The reverse of ReadTangent. Infinity of either sign is written as "step" and reads back as
// positive, which samples the same.
nlohmann::json TangentJson(float t) {
  if (std::isinf(t)) return "step";
  return t;
}

}  // namespace

float WrapTime(float t, float start, float length, WrapMode mode) {
  // Written as a negated test so that a NaN length also returns here; a zero length would make
  // fmod below return NaN.
  if (!(length > 0.0f)) return start;
  float local = t - start;
  switch (mode) {
    case WrapMode::Clamp:
      local = std::clamp(local, 0.0f, length);
      break;
    case WrapMode::Loop:
      // fmod keeps the sign of its first operand, so negative times need the shift: with length 1,
      // -0.25 stays -0.25 and becomes 0.75. A time exactly at the end maps to the start.
      local = std::fmod(local, length);
      if (local < 0.0f) local += length;
      break;
    case WrapMode::PingPong: {
      // One full cycle is there and back, twice the length. With length 2, a local time of 3 is
      // past the turn and reads 4 - 3 = 1; -0.5 becomes 3.5 and then 0.5.
      float p = std::fmod(local, 2.0f * length);
      if (p < 0.0f) p += 2.0f * length;
      local = p <= length ? p : 2.0f * length - p;
      break;
    }
  }
  return start + local;
}

const char* WrapModeName(WrapMode m) {
  switch (m) {
    case WrapMode::Clamp:
      return "clamp";
    case WrapMode::Loop:
      return "loop";
    case WrapMode::PingPong:
      return "pingpong";
  }
  return "clamp";
}

std::optional<WrapMode> ParseWrapMode(std::string_view name) {
  if (name == "clamp") return WrapMode::Clamp;
  if (name == "loop") return WrapMode::Loop;
  if (name == "pingpong") return WrapMode::PingPong;
  return std::nullopt;
}

// Keys at equal times are all kept, in the order given; AddKey, in contrast, replaces.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // With both tangents equal to this slope the cubic becomes a straight line: (0, 0) to (2, 6)
  // gives 3. Equal times would divide by zero, so they get a flat slope.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// Flat ends make the curve lag at first and catch up later: from 0 to 1, a quarter of the way
// along reads 0.15625, and halfway reads 0.5.
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

size_t AnimationCurve::AddKey(const Keyframe& k) {
  // Finds the first key not earlier than k, which is either the key to replace or the place to
  // insert before, so no sort is needed afterwards.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                             [](const Keyframe& a, float t) { return a.time < t; });
  if (it != keys_.end() && it->time == k.time) {
    *it = k;
  } else {
    // Inserting may move the storage, so the iterator is taken again before the index is worked
    // out from it.
    it = keys_.insert(it, k);
  }
  return static_cast<size_t>(it - keys_.begin());
}

void AnimationCurve::SetLinearTangents() {
  const size_t n = keys_.size();
  for (size_t i = 0; i < n; ++i) {
    float in = 0.0f, out = 0.0f;
    if (i > 0) {
      const float dt = keys_[i].time - keys_[i - 1].time;
      in = dt > 0.0f ? (keys_[i].value - keys_[i - 1].value) / dt : 0.0f;
    }
    if (i + 1 < n) {
      const float dt = keys_[i + 1].time - keys_[i].time;
      out = dt > 0.0f ? (keys_[i + 1].value - keys_[i].value) / dt : 0.0f;
    }
    // An end key has one neighbour and uses that slope on both sides; a lone key gets 0. For (0,
    // 0), (1, 2), (3, 2) the middle key gets 2 in and 0 out.
    keys_[i].inTangent = i > 0 ? in : out;
    keys_[i].outTangent = i + 1 < n ? out : in;
  }
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // An infinite or NaN time has no place in the range and reads the first key, whatever the wrap
  // modes.
  if (keys_.size() == 1 || !std::isfinite(t)) return keys_.front().value;
  const float start = keys_.front().time, len = keys_.back().time - start;
  // Only times outside the range are wrapped. A looping curve therefore still reads its last key
  // exactly at the end, where WrapTime would send it to the start.
  if (t < start) {
    t = WrapTime(t, start, len, preWrapMode);
  } else if (t > keys_.back().time) {
    t = WrapTime(t, start, len, postWrapMode);
  }
  return EvaluateInside(t);
}

float AnimationCurve::EvaluateInside(float t) const {
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // First key after t; t lies strictly inside the key range, so both neighbours exist.
  auto hi =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& k1 = *hi;
  const Keyframe& k0 = *(hi - 1);
  const float dt = k1.time - k0.time;
  if (!(dt > 0.0f)) return k1.value;
  // Must come before the sum below, where an infinite slope would give infinity or NaN. One
  // infinite side is enough to make the step.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Hermite weights; at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125. Slopes are per second while s
  // runs from 0 to 1, so the tangents are multiplied by dt.
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& j, std::string* error) {
  if (!j.is_object()) {
    Fail(error, "a curve is an object with \"keys\"");
    return std::nullopt;
  }
  auto keysIt = j.find("keys");
  if (keysIt == j.end() || !keysIt->is_array()) {
    Fail(error, "a curve needs a \"keys\" array");
    return std::nullopt;
  }
  std::vector<Keyframe> keys;
  // A tangent given as 0 looks the same as a missing one in Keyframe, so these flags record which
  // were given.
  std::vector<bool> inGiven, outGiven;
  for (const auto& k : *keysIt) {
    Keyframe key;
    bool hasIn = false, hasOut = false, ok = true;
    if (k.is_array()) {
      // Three-element arrays are refused: tangents come as a pair or not at all in this form. The
      // object form may give just one.
      ok = (k.size() == 2 || k.size() == 4) && ReadNumber(k[0], key.time) && ReadNumber(k[1], key.value);
      if (ok && k.size() == 4) {
        ok = ReadTangent(k[2], key.inTangent) && ReadTangent(k[3], key.outTangent);
        hasIn = hasOut = true;
      }
    } else if (k.is_object()) {
      ok = k.contains("time") && k.contains("value") && ReadNumber(k["time"], key.time) &&
           ReadNumber(k["value"], key.value);
      if (ok && k.contains("in")) ok = hasIn = ReadTangent(k["in"], key.inTangent);
      if (ok && k.contains("out")) ok = hasOut = ReadTangent(k["out"], key.outTangent);
    } else {
      ok = false;
    }
    if (!ok) {
      Fail(error,
           "key " + std::to_string(keys.size()) + " is not [time, value(, in, out)] with finite numbers");
      return std::nullopt;
    }
    keys.push_back(key);
    inGiven.push_back(hasIn);
    outGiven.push_back(hasOut);
  }
  // Sort with the given-tangent flags so the polyline defaults see the right neighbours.
  std::vector<size_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
  // After sorting, equal times are adjacent, so comparing neighbours finds every duplicate.
  for (size_t i = 1; i < order.size(); ++i) {
    if (keys[order[i]].time == keys[order[i - 1]].time) {
      Fail(error, "two keys at time " + std::to_string(keys[order[i]].time));
      return std::nullopt;
    }
  }
  std::vector<Keyframe> sorted;
  for (size_t i : order) sorted.push_back(keys[i]);
  // The keys are already in order, so the constructor leaves them in place and index i means the
  // same key in linear, curve and order.
  AnimationCurve linear(sorted);
  linear.SetLinearTangents();
  AnimationCurve curve(sorted);
  for (size_t i = 0; i < order.size(); ++i) {
    if (!inGiven[order[i]]) curve.keys_[i].inTangent = linear.keys_[i].inTangent;
    if (!outGiven[order[i]]) curve.keys_[i].outTangent = linear.keys_[i].outTangent;
  }
  // "wrap" is read first so that "preWrap" or "postWrap" can override one side of it. In the tests
  // below it matches neither name and sets both modes.
  for (const char* field : {"wrap", "preWrap", "postWrap"}) {
    auto it = j.find(field);
    if (it == j.end()) continue;
    std::optional<WrapMode> m = it->is_string() ? ParseWrapMode(it->get<std::string>()) : std::nullopt;
    if (!m) {
      Fail(error, std::string("\"") + field + "\" must be \"clamp\", \"loop\" or \"pingpong\"");
      return std::nullopt;
    }
    if (std::string_view(field) != "postWrap") curve.preWrapMode = *m;
    if (std::string_view(field) != "preWrap") curve.postWrapMode = *m;
  }
  return curve;
}

std::optional<AnimationCurve> AnimationCurve::Parse(std::string_view text, std::string* error) {
  // With exceptions off, bad text yields a discarded value rather than a throw.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    Fail(error, "not valid JSON");
    return std::nullopt;
  }
  return FromJson(j, error);
}

// Writes both tangents of each key and both wrap modes, so FromJson has no defaults to fill in
// when reading it back.
nlohmann::json AnimationCurve::ToJson() const {
  nlohmann::json keys = nlohmann::json::array();
  for (const Keyframe& k : keys_)
    keys.push_back(
        nlohmann::json::array({k.time, k.value, TangentJson(k.inTangent), TangentJson(k.outTangent)}));
  return {{"keys", keys}, {"preWrap", WrapModeName(preWrapMode)}, {"postWrap", WrapModeName(postWrapMode)}};
}

}  // namespace dl

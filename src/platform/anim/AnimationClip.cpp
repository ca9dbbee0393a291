/*
 * Builds animation clips in code or from JSON and writes them back. Both routes go through
 * AddCurve and AddEvent, which keeps events sorted by time; length relies on that order. Parse
 * turns text into JSON and hands it to FromJson, which checks each field it knows and gives up at
 * the first bad one with a message.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace dl {
namespace {

// Indexed by the AnimProperty value, so the order must match the enum. These strings are also the
// JSON spelling, so renaming one stops existing clips from loading.
constexpr const char* kPropertyNames[kAnimPropertyCount] = {
    "position.x", "position.y", "position.z", "euler.x", "euler.y", "euler.z", "rotation.x",
    "rotation.y", "rotation.z", "rotation.w", "scale.x", "scale.y", "scale.z",
};

void Fail(std::string* error, std::string msg) {
  // Callers that don't want the reason may pass null.
  if (error) *error = std::move(msg);
}

}  // namespace

const char* AnimPropertyName(AnimProperty p) {
  return kPropertyNames[static_cast<int>(p)];
}

// The match is exact, including case; an unknown name gives nullopt.
std::optional<AnimProperty> ParseAnimProperty(std::string_view name) {
  for (int i = 0; i < kAnimPropertyCount; ++i)
    if (name == kPropertyNames[i]) return static_cast<AnimProperty>(i);
  return std::nullopt;
}

AnimationClip& AnimationClip::AddCurve(std::string path, AnimProperty property, AnimationCurve curve) {
  bindings_.push_back({std::move(path), property, std::move(curve)});
  return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string eventName) {
  ClipEvent e{time, std::move(eventName)};
  // upper_bound puts a new event after those with the same time, so ties keep the order in which
  // they were added. With events at 1 and 2, another at 1 lands between them.
  auto it = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](float t, const ClipEvent& ev) { return t < ev.time; });
  events_.insert(it, std::move(e));
  return *this;
}

float AnimationClip::length() const {
  // A negative length_ means none was set. A set length wins even when curves or events run
  // longer. Otherwise the latest end counts: curves ending at 1.5 and 2 with an event at 2.5 give
  // 2.5, and an empty clip gives 0.
  if (length_ >= 0.0f) return length_;
  float len = 0.0f;
  for (const CurveBinding& b : bindings_) len = std::max(len, b.curve.endTime());
  if (!events_.empty()) len = std::max(len, events_.back().time);
  return len;
}

// Every key of the clip object is optional and a missing one leaves the default, while unknown
// keys are ignored.
std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string* error) {
  if (!j.is_object()) {
    Fail(error, "a clip is an object");
    return std::nullopt;
  }
  // Filled locally and returned only at the end, so a failure never hands out a half-read clip.
  AnimationClip clip;
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) {
      Fail(error, "\"name\" must be a string");
      return std::nullopt;
    }
    clip.name = it->get<std::string>();
  }
  if (auto it = j.find("wrap"); it != j.end()) {
    // A value that is not a string becomes nullopt too, so a wrong type and an unknown word share
    // one message.
    std::optional<WrapMode> m = it->is_string() ? ParseWrapMode(it->get<std::string>()) : std::nullopt;
    if (!m) {
      Fail(error, "\"wrap\" must be \"clamp\", \"loop\" or \"pingpong\"");
      return std::nullopt;
    }
    clip.wrapMode = *m;
  }
  if (auto it = j.find("relative"); it != j.end()) {
    if (!it->is_boolean()) {
      Fail(error, "\"relative\" must be true or false");
      return std::nullopt;
    }
    clip.relative = it->get<bool>();
  }
  if (auto it = j.find("length"); it != j.end()) {
    // The finite check matters because JSON built in code can hold NaN, which would pass the test
    // for negative values.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0) {
      Fail(error, "\"length\" must be a number of seconds, 0 or more");
      return std::nullopt;
    }
    clip.length_ = static_cast<float>(it->get<double>());
  }
  if (auto it = j.find("curves"); it != j.end()) {
    if (!it->is_array()) {
      Fail(error, "\"curves\" must be an array");
      return std::nullopt;
    }
    for (const auto& c : *it) {
      // Each accepted curve adds one binding, so the count so far is the zero-based index of the
      // entry being read.
      const std::string where = "curve " + std::to_string(clip.bindings_.size());
      if (!c.is_object() || !c.contains("property") || !c["property"].is_string() || !c.contains("curve")) {
        Fail(error, where + " needs \"property\" and \"curve\"");
        return std::nullopt;
      }
      std::string path;
      if (c.contains("path")) {
        if (!c["path"].is_string()) {
          Fail(error, where + ": \"path\" must be a string");
          return std::nullopt;
        }
        path = c["path"].get<std::string>();
      }
      std::optional<AnimProperty> prop = ParseAnimProperty(c["property"].get<std::string>());
      if (!prop) {
        Fail(error, where + ": unknown property \"" + c["property"].get<std::string>() + "\"");
        return std::nullopt;
      }
      // Collected separately so the message can be prefixed with the index of the curve it came
      // from.
      std::string curveError;
      std::optional<AnimationCurve> curve = AnimationCurve::FromJson(c["curve"], &curveError);
      if (!curve) {
        Fail(error, where + ": " + curveError);
        return std::nullopt;
      }
      clip.AddCurve(std::move(path), *prop, std::move(*curve));
    }
  }
  if (auto it = j.find("events"); it != j.end()) {
    if (!it->is_array()) {
      Fail(error, "\"events\" must be an array");
      return std::nullopt;
    }
    for (const auto& e : *it) {
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() ||
          !std::isfinite(e["time"].get<double>()) || !e.contains("name") || !e["name"].is_string()) {
        Fail(error,
             "event " + std::to_string(clip.events_.size()) + " needs a finite \"time\" and a \"name\"");
        return std::nullopt;
      }
      clip.AddEvent(static_cast<float>(e["time"].get<double>()), e["name"].get<std::string>());
    }
  }
  return clip;
}

std::optional<AnimationClip> AnimationClip::Parse(std::string_view text, std::string* error) {
  // With exceptions off, malformed text yields a discarded value, which is tested next.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    Fail(error, "not valid JSON");
    return std::nullopt;
  }
  return FromJson(j, error);
}

nlohmann::json AnimationClip::ToJson() const {
  nlohmann::json curves = nlohmann::json::array(), events = nlohmann::json::array();
  for (const CurveBinding& b : bindings_)
    curves.push_back(
        {{"path", b.path}, {"property", AnimPropertyName(b.property)}, {"curve", b.curve.ToJson()}});
  for (const ClipEvent& e : events_) events.push_back({{"time", e.time}, {"name", e.name}});
  nlohmann::json j = {
      {"name", name}, {"wrap", WrapModeName(wrapMode)}, {"curves", curves}, {"events", events}};
  // Written only when set explicitly, so a length derived from curves and events is still derived
  // after a round trip.
  if (length_ >= 0.0f) j["length"] = length_;
  if (relative) j["relative"] = true;
  return j;
}

}  // namespace dl

#pragma once
// A named piece of motion: curves bound to the local position, rotation or scale of objects
// below the animated object (by path), a length, a wrap mode, and named events at times.
// Clips are data and are shared between every figure that plays them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationCurve.h"

namespace dl {

// The channel a curve drives. Euler channels are degrees about the local axes, combined in
// glm's order (the same as glm::quat(glm::vec3)); quaternion channels are normalised after
// sampling. A clip drives a bone's rotation with either Euler or quaternion channels, not both.
enum class AnimProperty : uint8_t {
  PositionX,
  PositionY,
  PositionZ,
  EulerX,
  EulerY,
  EulerZ,
  RotationX,
  RotationY,
  RotationZ,
  RotationW,
  ScaleX,
  ScaleY,
  ScaleZ,
};
constexpr int kAnimPropertyCount = 13;

const char* AnimPropertyName(AnimProperty p);  // "position.x", "euler.y", "rotation.w", "scale.z"
std::optional<AnimProperty> ParseAnimProperty(std::string_view name);

// A curve on one channel of one object. The path names the object from the animated one:
// "" is the animated object itself, "Body/Hips/Spine" walks children by name; a single name
// that is not a direct child is looked for deeper (first match).
struct CurveBinding {
  std::string path;
  AnimProperty property = AnimProperty::PositionX;
  AnimationCurve curve;
};

struct ClipEvent {
  float time = 0.0f;
  std::string name;
};

class AnimationClip {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string name, WrapMode wrap = WrapMode::Clamp)
      : name(std::move(name)), wrapMode(wrap) {}

  std::string name;
  WrapMode wrapMode = WrapMode::Clamp;
  // Relative clips move bones away from their rest pose instead of to absolute values: positions
  // and Euler angles are added to the rest values, scales multiply them, and quaternion channels
  // (missing components read as the identity) turn after the rest rotation. One relative walk
  // then suits every figure whatever its build or stoop.
  bool relative = false;

  AnimationClip& AddCurve(std::string path, AnimProperty property, AnimationCurve curve);
  AnimationClip& AddEvent(float time, std::string name);

  const std::vector<CurveBinding>& bindings() const { return bindings_; }
  const std::vector<ClipEvent>& events() const { return events_; }  // sorted by time

  // The clip runs from 0 to its length: the last key of its curves or event, unless set.
  float length() const;
  void SetLength(float seconds) { length_ = seconds; }

  // JSON form:
  //   {"name": "run", "wrap": "loop", "length": 1.0 (optional), "relative": false (optional),
  //    "curves": [{"path": "Body/Hips/LeftLeg", "property": "euler.x", "curve": {curve}}],
  //    "events": [{"time": 0.5, "name": "Step"}]}
  static std::optional<AnimationClip> FromJson(const nlohmann::json& j, std::string* error = nullptr);
  static std::optional<AnimationClip> Parse(std::string_view text, std::string* error = nullptr);
  nlohmann::json ToJson() const;

 private:
  std::vector<CurveBinding> bindings_;
  std::vector<ClipEvent> events_;
  float length_ = -1.0f;  // below 0: from the keys
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace dl

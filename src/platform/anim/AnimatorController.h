#pragma once
// The data behind an Animator: parameters, states that each play a clip, and the transitions
// between them. Built in code or read from JSON; shared by every figure that uses it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace dl {

enum class AnimatorParamType : uint8_t { Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParamType type = AnimatorParamType::Trigger;
  float defaultValue = 0.0f;  // bools: 0 or 1
};

enum class ConditionMode : uint8_t {
  If,       // bool true, or trigger set
  IfNot,    // bool false
  Greater,  // float above threshold
  Less,     // float below threshold
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

// The source state of a transition that may leave any state.
inline constexpr std::string_view kAnyState = "Any State";

struct AnimatorTransition {
  std::string from;  // a state name or kAnyState
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // Also wait until the source state's normalised time passes exitTime (1 = the clip's end).
  // Below 1 on a looping clip, the chance comes once per loop.
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.25f;  // blend, seconds of the animator's clock
  // Only for transitions from kAnyState: whether the target may restart itself.
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  ClipPtr clip;  // empty: the state holds the pose
  float speed = 1.0f;
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // checked in order, kAnyState ones first
  std::string defaultState;                     // empty: the first state

  AnimatorController& AddTrigger(std::string name);
  AnimatorController& AddBool(std::string name, bool value = false);
  AnimatorController& AddFloat(std::string name, float value = 0.0f);
  AnimatorController& AddState(std::string name, ClipPtr clip, float speed = 1.0f);
  AnimatorController& AddTransition(AnimatorTransition t);
  // A transition on one trigger, the common case.
  AnimatorController& AddTriggerTransition(std::string from, std::string to, std::string trigger,
                                           float duration = 0.25f);

  const AnimatorState* FindState(std::string_view name) const;
  const AnimatorParameter* FindParameter(std::string_view name) const;

  // Names every transition, state and condition uses that the controller does not declare (a
  // controller with problems still runs; the broken transitions never fire).
  std::vector<std::string> Problems() const;

  // JSON form:
  //   {"parameters": [{"name": "isWalking", "type": "trigger" | "bool" | "float", "default": 0}],
  //    "states": [{"name": "Walk", "clip": "walk", "speed": 1}],
  //    "default": "Idle",
  //    "transitions": [{"from": "Any State", "to": "Walk", "duration": 0.2,
  //                     "exitTime": 0.9 (optional: sets hasExitTime), "canTransitionToSelf": false,
  //                     "conditions": [{"parameter": "isWalking", "mode": "if" | "ifnot" |
  //                                     "greater" | "less", "threshold": 0}]}]}
  // `clips` looks a clip up by name; a state naming a clip it cannot find fails the load.
  static std::optional<AnimatorController> FromJson(const nlohmann::json& j,
                                                    const std::function<ClipPtr(std::string_view)>& clips,
                                                    std::string* error = nullptr);
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace dl

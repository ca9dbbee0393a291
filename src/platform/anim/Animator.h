#pragma once
// Runs an AnimatorController on the object and its children: one current state plays its clip,
// transitions fire on parameters (triggers, bools, floats) and exit times, and blend into the
// next state. Gameplay drives it with SetTrigger / SetBool / SetFloat.
//
// A trigger stays set until a transition that tests it fires (which clears it) or until
// ResetTrigger: a trigger with no transition out of the current state waits. At most one
// transition fires per frame; a blend in progress is not interrupted. Samples after every
// Update on game time by default (a time scale of 0 freezes it). Disabling the component stops
// sampling and leaves the pose to whoever takes over (a ragdoll). It sleeps while nothing can
// change: a finished or clip-less state with no transition able to fire, until a parameter is set.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseMixer.h"
#include "platform/engine/Component.h"

namespace dl {

class Animator : public Component {
 public:
  Animator() = default;

  float speed = 1.0f;
  bool unscaledTime = false;

  // Binds every state's clip to the objects below and enters the default state. Problems in the
  // controller are logged; the transitions they touch never fire.
  void SetController(ControllerPtr controller);
  void SetController(AnimatorController controller);
  const ControllerPtr& controller() const { return controller_; }

  // Unknown names or a parameter of another type are logged once each and otherwise ignored.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  bool GetTrigger(std::string_view name) const;  // still set (not consumed)
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;

  // Jumps straight to a state (no blend), at a normalised time. Unknown names are logged.
  bool Play(std::string_view state, float normalizedTime = 0.0f);

  const std::string& currentStateName() const;
  const std::string& nextStateName() const;  // empty unless blending
  bool IsInTransition() const { return next_ >= 0; }
  // Time in the current state over its clip's length (0 for a clip-less state); grows past 1
  // as a looping clip goes round.
  float normalizedTime() const { return Normalized(current_, currentTime_); }
  bool asleep() const { return asleep_; }

  // While off, time, transitions and events go on but the pose is not written: a figure nobody
  // can see costs only its clock. Switched back on, the next sample writes the pose again.
  void SetWritePose(bool on);
  bool writePose() const { return writePose_; }
  // Steps the clock every `frames` frames by the time gathered since (1: every frame), for a
  // figure far from anyone who could see or hear it: events and transitions come up to
  // frames - 1 frames late. Figures are spread over the frames by their creation.
  void SetStepInterval(int frames);
  int stepInterval() const { return stepEvery_; }

  // Called when the playing states pass a clip event of that name (both sides of a blend).
  void OnEvent(std::string eventName, std::function<void()> fn) {
    handlers_.Add(std::move(eventName), std::move(fn));
  }
  void ClearEvent(std::string_view eventName) { handlers_.Clear(eventName); }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  struct Condition {
    int param;  // -1: the transition can never fire
    ConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
    float duration;
    bool toSelf;
    bool broken;
  };
  struct State {
    int bound = -1;  // -1: no clip
    float speed = 1.0f;
    float length = 0.0f;
    bool loops = false;
  };

  int Param(std::string_view name, AnimatorParamType type, const char* what);
  int FindState(std::string_view name) const;
  float Normalized(int state, float time) const;
  float LocalTime(int state, float time) const;
  bool Ready(const Transition& t, float before, float after) const;
  void Fire(const Transition& t);
  void Step(int state, float& time, float dt, bool& fresh);
  bool CanSleep() const;
  void Wake();
  void Mix();
  bool Due(float dt);

  ControllerPtr controller_;
  PoseMixer mixer_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;  // any-state ones first
  std::vector<float> params_;
  std::vector<std::string> warned_;

  int current_ = -1;
  float currentTime_ = 0.0f;
  bool currentFresh_ = false;
  int next_ = -1;
  float nextTime_ = 0.0f;
  bool nextFresh_ = false;
  float blendTime_ = 0.0f;
  float blendDuration_ = 0.0f;
  bool asleep_ = false;
  bool writePose_ = true;
  int stepEvery_ = 1;
  int sinceStep_ = 0;
  float gathered_ = 0.0f;  // clock time not yet stepped

  ClipEventHandlers handlers_;
  std::vector<std::string> firing_;
};

}  // namespace dl

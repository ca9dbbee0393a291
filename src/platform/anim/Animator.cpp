/*
 * Poses an object from a state machine of clips. SetController turns the controller's names into
 * indexes, with states_ and params_ parallel to its own lists, so later steps work on numbers.
 * LateUpdate then runs in a fixed order: move the playheads, finish a blend or look for a
 * transition, mix the pose, decide whether to sleep, and call event handlers last. While next_ is
 * not negative, a blend from current_ to it is running. A sleeping machine stops thinking until
 * Wake is called, so whatever can make a transition ready has to call it.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace dl {
namespace {

const char* TypeName(AnimatorParamType t) {
  switch (t) {
    case AnimatorParamType::Float:
      return "float";
    case AnimatorParamType::Bool:
      return "bool";
    case AnimatorParamType::Trigger:
      return "trigger";
  }
  return "parameter";
}

// The name getters return references, so the empty name has to outlive their calls.
const std::string kNoName;

}  // namespace

void Animator::Awake() {
  mixer_.SetRoot(gameObject());
}

void Animator::OnEnable() {
  Wake();
}

void Animator::SetWritePose(bool on) {
  // A sleeping machine has to run again to write the pose it left unwritten while this was off.
  if (on && !writePose_) Wake();
  writePose_ = on;
}

void Animator::SetStepInterval(int frames) {
  frames = std::max(1, frames);
  if (frames == stepEvery_) return;
  // Starts the count at a point taken from the slot, so figures switched together step on
  // different frames: with an interval of 4, slot 6 starts at 2 and steps on the second frame.
  if (stepEvery_ == 1) sinceStep_ = static_cast<int>(slot() % static_cast<uint32_t>(frames));
  stepEvery_ = frames;
}

// Gathers the time of skipped frames for the next step to cover: counting from 0 at an interval of
// 3 and 0.016 s a frame, two calls return false and the third lets LateUpdate step by 0.048 s.
bool Animator::Due(float dt) {
  gathered_ += dt;
  if (stepEvery_ <= 1) return true;
  if (++sinceStep_ < stepEvery_) return false;
  sinceStep_ = 0;
  return true;
}

void Animator::Wake() {
  asleep_ = false;
  if (gameObject() && controller_) Think(ThinkLateUpdate);
}

void Animator::SetController(AnimatorController controller) {
  SetController(std::make_shared<const AnimatorController>(std::move(controller)));
}

void Animator::SetController(ControllerPtr controller) {
  DL_ASSERT(controller, "set an empty animator controller");
  controller_ = std::move(controller);
  const AnimatorController& c = *controller_;
  mixer_.SetRoot(gameObject());
  for (const std::string& p : c.Problems())
    Log::Write("Animator: " + p + " in the controller of " + gameObject()->name());

  states_.clear();
  for (const AnimatorState& s : c.states) {
    State st;
    st.speed = s.speed;
    if (s.clip) {
      st.bound = mixer_.Bind(s.clip);
      st.length = s.clip->length();
      st.loops = s.clip->wrapMode != WrapMode::Clamp;
    }
    states_.push_back(st);
  }
  transitions_.clear();
  // The first pass takes the any-state transitions, the second those with a named source.
  // LateUpdate fires the first one that is ready, so any-state transitions win, and within each
  // group the controller's order decides.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : c.transitions) {
      const bool any = t.from == kAnyState;
      if (any != (pass == 0)) continue;
      Transition tr{any ? -1 : FindState(t.from),
                    FindState(t.to),
                    {},
                    t.hasExitTime,
                    t.exitTime,
                    t.duration,
                    t.canTransitionToSelf,
                    false};
      // A transition with a missing end, or with neither a condition nor an exit time to wait for,
      // stays in the list but can't fire.
      tr.broken = (!any && tr.from < 0) || tr.to < 0 || (t.conditions.empty() && !t.hasExitTime);
      for (const AnimatorCondition& cond : t.conditions) {
        int index = -1;
        for (size_t i = 0; i < c.parameters.size(); ++i)
          if (c.parameters[i].name == cond.parameter) index = static_cast<int>(i);
        if (index >= 0) {
          const AnimatorParamType type = c.parameters[static_cast<size_t>(index)].type;
          const bool flagMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
          // Floats take only Greater and Less, bools and triggers only the flag modes, and a
          // trigger can't be tested for being unset. A mismatch leaves index at -1, which Ready
          // never uses because it checks broken first.
          if ((type == AnimatorParamType::Float) == flagMode ||
              (type == AnimatorParamType::Trigger && cond.mode == ConditionMode::IfNot))
            index = -1;
        }
        if (index < 0) tr.broken = true;
        tr.conditions.push_back({index, cond.mode, cond.threshold});
      }
      transitions_.push_back(std::move(tr));
    }
  }
  params_.clear();
  for (const AnimatorParameter& p : c.parameters) params_.push_back(p.defaultValue);

  // An empty or unknown default falls back to the first state; -1 remains only when there are no
  // states.
  current_ = c.defaultState.empty() ? (states_.empty() ? -1 : 0) : FindState(c.defaultState);
  if (current_ < 0 && !states_.empty()) current_ = 0;
  currentTime_ = 0.0f;
  currentFresh_ = true;
  next_ = -1;
  Wake();
}

int Animator::FindState(std::string_view name) const {
  if (!controller_) return -1;
  for (size_t i = 0; i < controller_->states.size(); ++i)
    if (controller_->states[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animator::Param(std::string_view name, AnimatorParamType type, const char* what) {
  if (controller_) {
    for (size_t i = 0; i < controller_->parameters.size(); ++i) {
      const AnimatorParameter& p = controller_->parameters[i];
      if (p.name != name) continue;
      if (p.type == type) return static_cast<int>(i);
      break;
    }
  }
  // Gameplay sets the same parameter every frame: one line per name is enough.
  if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.emplace_back(name);
    Log::Write("Animator: " + std::string(what) + " \"" + std::string(name) + "\" is not a " +
               TypeName(type) + " of " + gameObject()->name());
  }
  return -1;
}

void Animator::SetTrigger(std::string_view name) {
  const int i = Param(name, AnimatorParamType::Trigger, "SetTrigger");
  if (i < 0) return;
  params_[static_cast<size_t>(i)] = 1.0f;
  Wake();
}

// Needs no Wake: conditions can't test for an unset trigger, so clearing one makes no transition
// ready.
void Animator::ResetTrigger(std::string_view name) {
  const int i = Param(name, AnimatorParamType::Trigger, "ResetTrigger");
  if (i >= 0) params_[static_cast<size_t>(i)] = 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = Param(name, AnimatorParamType::Bool, "SetBool");
  if (i < 0) return;
  params_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
  Wake();
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = Param(name, AnimatorParamType::Float, "SetFloat");
  if (i < 0) return;
  params_[static_cast<size_t>(i)] = value;
  Wake();
}

bool Animator::GetTrigger(std::string_view name) const {
  if (!controller_) return false;
  for (size_t i = 0; i < controller_->parameters.size(); ++i)
    if (controller_->parameters[i].name == name &&
        controller_->parameters[i].type == AnimatorParamType::Trigger)
      return params_[i] != 0.0f;
  return false;
}

bool Animator::GetBool(std::string_view name) const {
  if (!controller_) return false;
  for (size_t i = 0; i < controller_->parameters.size(); ++i)
    if (controller_->parameters[i].name == name && controller_->parameters[i].type == AnimatorParamType::Bool)
      return params_[i] != 0.0f;
  return false;
}

float Animator::GetFloat(std::string_view name) const {
  if (!controller_) return 0.0f;
  for (size_t i = 0; i < controller_->parameters.size(); ++i)
    if (controller_->parameters[i].name == name &&
        controller_->parameters[i].type == AnimatorParamType::Float)
      return params_[i];
  return 0.0f;
}

// Jumps to the state at once and drops a running blend, restarting even a state that is already
// current. The start is a fraction of the clip: 0.5 of a 2 s clip begins at 1 s.
bool Animator::Play(std::string_view state, float normalizedTime) {
  const int s = FindState(state);
  if (s < 0) {
    Log::Write("Animator: no state \"" + std::string(state) + "\" on " + gameObject()->name());
    return false;
  }
  current_ = s;
  const float len = states_[static_cast<size_t>(s)].length;
  currentTime_ = normalizedTime * len;
  currentFresh_ = true;
  next_ = -1;
  Wake();
  return true;
}

const std::string& Animator::currentStateName() const {
  return current_ >= 0 ? controller_->states[static_cast<size_t>(current_)].name : kNoName;
}

const std::string& Animator::nextStateName() const {
  return next_ >= 0 ? controller_->states[static_cast<size_t>(next_)].name : kNoName;
}

// The result is not wrapped, so its whole part counts loops: 2.5 s into a 1 s clip gives 2.5.
float Animator::Normalized(int state, float time) const {
  if (state < 0) return 0.0f;
  const float len = states_[static_cast<size_t>(state)].length;
  if (len > 0.0f) return time / len;
  return time > 0.0f ? 1.0f : 0.0f;  // a clip-less or empty state is over as soon as it ran
}

float Animator::LocalTime(int state, float time) const {
  const State& s = states_[static_cast<size_t>(state)];
  const AnimationClip& clip = *mixer_.clip(s.bound);
  return WrapTime(time, 0.0f, s.length, clip.wrapMode);
}

bool Animator::Ready(const Transition& t, float before, float after) const {
  if (t.broken) return false;
  for (const Condition& c : t.conditions) {
    const float v = params_[static_cast<size_t>(c.param)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = v != 0.0f;
        break;
      case ConditionMode::IfNot:
        ok = v == 0.0f;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  if (!t.hasExitTime) return true;
  const float nb = Normalized(current_, before), na = Normalized(current_, after);
  // With exit time 0.75, a step from 1.7 to 1.8 compares floor(1.05) with floor(0.95) and passes;
  // the next, to 1.9, does not. A condition met just after the exit point therefore waits for the
  // next loop.
  if (states_[static_cast<size_t>(current_)].loops && t.exitTime < 1.0f)
    return std::floor(na - t.exitTime) > std::floor(nb - t.exitTime);  // once per loop
  return na >= t.exitTime;
}

void Animator::Fire(const Transition& t) {
  // The transition uses up the triggers it tested.
  for (const Condition& c : t.conditions)
    if (controller_->parameters[static_cast<size_t>(c.param)].type == AnimatorParamType::Trigger)
      params_[static_cast<size_t>(c.param)] = 0.0f;
  // In a blend current_ keeps playing while next_ fades in; without a duration the switch is
  // immediate. Either way the new playhead is marked fresh so that events at time 0 still fire.
  if (t.duration > 0.0f) {
    next_ = t.to;
    nextTime_ = 0.0f;
    nextFresh_ = true;
    blendTime_ = 0.0f;
    blendDuration_ = t.duration;
  } else {
    current_ = t.to;
    currentTime_ = 0.0f;
    currentFresh_ = true;
  }
}

void Animator::Step(int state, float& t, float dt, bool& fresh) {
  const State& s = states_[static_cast<size_t>(state)];
  const float before = t;
  t += dt * s.speed;
  if (s.bound >= 0) CollectClipEvents(*mixer_.clip(s.bound), before, t, fresh, firing_);
  fresh = false;
}

void Animator::Mix() {
  mixer_.Begin();
  // Fire starts a blend only with a duration above 0, so this never divides by zero. At 0.1 s of a
  // 0.4 s blend the next state weighs 0.25 and the current one 0.75.
  const float w = next_ < 0 ? 0.0f : std::clamp(blendTime_ / blendDuration_, 0.0f, 1.0f);
  if (states_[static_cast<size_t>(current_)].bound >= 0)
    mixer_.Accumulate(states_[static_cast<size_t>(current_)].bound, LocalTime(current_, currentTime_),
                      1.0f - w);
  if (next_ >= 0 && states_[static_cast<size_t>(next_)].bound >= 0)
    mixer_.Accumulate(states_[static_cast<size_t>(next_)].bound, LocalTime(next_, nextTime_), w);
  mixer_.Apply();
}

// True when time alone can change nothing more: no blend, no clip still moving, and no applicable
// transition that is ready or waiting for a later exit time. A clamped clip at 1.2 of its length
// stays awake for an exit time of 1.5. What is left depends on parameters, whose setters wake the
// machine.
bool Animator::CanSleep() const {
  if (next_ >= 0) return false;
  const State& s = states_[static_cast<size_t>(current_)];
  if (s.bound >= 0 && (s.loops || currentTime_ < s.length)) return false;
  const float n = Normalized(current_, currentTime_);
  for (const Transition& t : transitions_) {
    if (t.broken || !(t.from == current_ || (t.from < 0 && (t.to != current_ || t.toSelf)))) continue;
    if (t.hasExitTime && t.exitTime > n) return false;  // time alone will make it ready
    if (Ready(t, currentTime_, currentTime_)) return false;
  }
  return true;
}

void Animator::LateUpdate() {
  if (!controller_ || current_ < 0) {
    Think(ThinkNone);
    return;
  }
  const Time& clock = time();
  float dt = (unscaledTime ? clock.unscaledDeltaTime : clock.deltaTime) * speed;
  if (dt == 0.0f) return;  // paused: the pose, the playheads and the triggers hold
  if (!Due(dt)) return;
  firing_.clear();
  dt = gathered_;
  gathered_ = 0.0f;
  // Ready needs the playhead from both sides of the step to see an exit time being crossed.
  const float before = currentTime_;
  Step(current_, currentTime_, dt, currentFresh_);
  if (next_ >= 0) {
    Step(next_, nextTime_, dt, nextFresh_);
    // Uses the size of the step, so a blend also completes when speed is negative.
    blendTime_ += std::abs(dt);
    if (blendTime_ >= blendDuration_) {
      // The incoming playhead is carried over, not reset, so the clip runs on without a jump.
      current_ = next_;
      currentTime_ = nextTime_;
      currentFresh_ = nextFresh_;
      next_ = -1;
    }
  } else {
    // Reached only outside a blend, so a trigger set during one stays set and is tested
    // afterwards.
    for (const Transition& t : transitions_) {
      const bool applies = t.from == current_ || (t.from < 0 && (t.to != current_ || t.toSelf));
      if (applies && Ready(t, before, currentTime_)) {
        Fire(t);
        break;
      }
    }
  }
  // Mixed after the transitions, so an immediate switch shows the new state in this frame, and
  // before sleeping, so the final pose is written.
  if (writePose_) Mix();
  if (CanSleep()) {
    asleep_ = true;
    Think(ThinkNone);
  }
  if (!firing_.empty()) {
    // Handlers may call Play or set parameters, so they run on a local list once this update's
    // work is done. Coming after the sleep decision, a wake they cause is not undone.
    const std::vector<std::string> names = std::move(firing_);
    firing_.clear();
    handlers_.Fire(names);
  }
}

}  // namespace dl

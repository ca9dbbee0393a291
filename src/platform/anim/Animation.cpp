/*
 * Keeps one State per named clip and blends the playing ones into a pose. Play, CrossFade and Stop
 * only edit states; LateUpdate does the work, moving playheads and weights, mixing the pose,
 * stopping finished clips and firing events last. A state refers to its clip by the index the
 * mixer returned when binding it, so a clip must be added before it can play.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace dl {

void Animation::Awake() {
  mixer_.SetRoot(gameObject());
}

void Animation::Start() {
  if (playAutomatically && !clip.empty()) Play(clip);
}

Animation::State* Animation::Find(std::string_view name) {
  for (State& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

const Animation::State* Animation::Find(std::string_view name) const {
  for (const State& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

void Animation::AddClip(ClipPtr c, std::string name) {
  DL_ASSERT(c, "added an empty clip");
  if (name.empty()) name = c->name;
  // Bind now: the rest pose is the figure as built, before any clip moved it.
  mixer_.SetRoot(gameObject());
  const int bound = mixer_.Bind(c);
  if (State* s = Find(name)) {
    // Only the binding changes, so a state that is playing carries on with the new clip at its
    // current time and weight.
    s->bound = bound;
    return;
  }
  State s;
  s.name = std::move(name);
  s.bound = bound;
  states_.push_back(std::move(s));
}

void Animation::AddClip(AnimationClip c) {
  AddClip(std::make_shared<const AnimationClip>(std::move(c)));
}

void Animation::RemoveClip(std::string_view name) {
  // The mixer is left alone, so the indices held by other states stay valid.
  std::erase_if(states_, [&](const State& s) { return s.name == name; });
}

void Animation::StopState(State& s) {
  s.playing = false;
  s.fresh = false;
  s.time = 0.0f;
  s.weight = s.targetWeight = s.fadeRate = 0.0f;
}

void Animation::Wake() {
  if (gameObject()) Think(ThinkLateUpdate);
}

bool Animation::Play(std::string_view name) {
  State* target = Find(name);
  if (!target) {
    Log::Write("Animation: no clip \"" + std::string(name) + "\" on " + gameObject()->name());
    return false;
  }
  for (State& s : states_)
    if (&s != target) StopState(s);
  // A clip that was still fading in or out keeps its playhead and only its weight snaps to 1.
  if (!target->playing) {
    target->playing = true;
    target->fresh = true;
    target->time = 0.0f;
  }
  target->weight = target->targetWeight = 1.0f;
  target->fadeRate = 0.0f;
  Wake();
  return true;
}

bool Animation::CrossFade(std::string_view name, float seconds) {
  // Written as a negation so that NaN, as well as zero and negative durations, falls back to Play
  // and never reaches the division below.
  if (!(seconds > 0.0f)) return Play(name);
  State* target = Find(name);
  if (!target) {
    Log::Write("Animation: no clip \"" + std::string(name) + "\" on " + gameObject()->name());
    return false;
  }
  for (State& s : states_) {
    if (&s == target || !s.playing) continue;
    s.targetWeight = 0.0f;
    s.fadeRate = 1.0f / seconds;
  }
  // A target that is already playing keeps its time and weight, so reversing a half-done fade
  // climbs from the current weight without a jump.
  if (!target->playing) {
    target->playing = true;
    target->fresh = true;
    target->time = 0.0f;
    target->weight = 0.0f;
  }
  target->targetWeight = 1.0f;
  // Over 0.5 s the rate is 2 per second, so a frame of 0.125 s moves a weight by 0.25 and a full
  // swap takes four frames.
  target->fadeRate = 1.0f / seconds;
  Wake();
  return true;
}

void Animation::Stop() {
  for (State& s : states_) StopState(s);
}

void Animation::Stop(std::string_view name) {
  if (State* s = Find(name)) StopState(*s);
}

bool Animation::IsPlaying(std::string_view name) const {
  const State* s = Find(name);
  return s && s->playing;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing; });
}

float Animation::StateTime(std::string_view name) const {
  const State* s = Find(name);
  return s ? s->time : 0.0f;
}

void Animation::SetStateTime(std::string_view name, float seconds) {
  if (State* s = Find(name)) {
    // A stopped clip stays stopped, and a later Play rewinds it to 0, so set the time after
    // calling Play. Clearing fresh means a jump no longer counts as a start for events.
    s->time = seconds;
    s->fresh = false;
  }
}

float Animation::StateWeight(std::string_view name) const {
  const State* s = Find(name);
  return s ? s->weight : 0.0f;
}

void Animation::Advance(float dt) {
  for (State& s : states_) {
    if (!s.playing) continue;
    const AnimationClip& c = *mixer_.clip(s.bound);
    const float before = s.time;
    s.time += dt;
    // Only clamped time is limited here. Other modes let it run past the length, and Mix folds it
    // back when sampling.
    if (c.wrapMode == WrapMode::Clamp) s.time = std::clamp(s.time, 0.0f, c.length());
    CollectClipEvents(c, before, s.time, s.fresh, firing_);
    s.fresh = false;
    if (s.fadeRate > 0.0f) {
      // The absolute value lets fades progress when the clip plays backwards.
      const float step = s.fadeRate * std::abs(dt);
      s.weight = s.weight < s.targetWeight ? std::min(s.targetWeight, s.weight + step)
                                           : std::max(s.targetWeight, s.weight - step);
      // Exact comparison works because min and max return the target itself once the step would
      // pass it.
      if (s.weight == s.targetWeight) s.fadeRate = 0.0f;
    } else {
      s.weight = s.targetWeight;
    }
  }
}

void Animation::Mix() {
  mixer_.Begin();
  for (const State& s : states_) {
    if (!s.playing || !(s.weight > 0.0f)) continue;
    const AnimationClip& c = *mixer_.clip(s.bound);
    mixer_.Accumulate(s.bound, WrapTime(s.time, 0.0f, c.length(), c.wrapMode), s.weight);
  }
  mixer_.Apply();
}

void Animation::Sample() {
  Mix();
}

void Animation::LateUpdate() {
  const Time& t = time();
  const float dt = (unscaledTime ? t.unscaledDeltaTime : t.deltaTime) * speed;
  if (dt == 0.0f) return;  // paused: the pose and the playheads hold
  firing_.clear();
  Advance(dt);
  Mix();
  // Clips that ran out or faded away stop after their last sample.
  for (State& s : states_) {
    if (!s.playing) continue;
    const AnimationClip& c = *mixer_.clip(s.bound);
    // Reaching the end counts only while time runs forwards.
    const bool ended = c.wrapMode == WrapMode::Clamp && s.time >= c.length() && dt > 0.0f;
    const bool fadedOut = s.targetWeight == 0.0f && s.weight == 0.0f;
    if (ended || fadedOut) StopState(s);
  }
  // Done before the handlers run, so a handler that calls Play can wake the component again.
  if (!isPlaying()) Think(ThinkNone);
  if (!firing_.empty()) {
    // Handlers get a local list, and run after the loops over the states, so they may start, stop
    // or remove clips.
    const std::vector<std::string> names = std::move(firing_);
    firing_.clear();
    handlers_.Fire(names);
  }
}

}  // namespace dl

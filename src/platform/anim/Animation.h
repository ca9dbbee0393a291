#pragma once
// Plays named clips on the object and its children: Play one, cross-fade between them, stop.
// Samples once per frame after every Update (so gameplay that calls Play in its Update sees the
// pose the same frame), on game time by default: a time scale of 0 freezes it. Thinks only
// while a clip plays.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/PoseMixer.h"
#include "platform/engine/Component.h"

namespace dl {

class Animation : public Component {
 public:
  Animation() = default;

  // The clip Start plays when `playAutomatically` is set (empty: none).
  std::string clip;
  bool playAutomatically = true;
  float speed = 1.0f;         // multiplies every clip's own pace; below 0 plays backwards
  bool unscaledTime = false;  // run on the real clock (menus that animate while paused)

  // Adds a clip under `name` (default: the clip's own name); a clip already under that name is
  // replaced. Clips are shared data: many figures may hold the same one.
  void AddClip(ClipPtr clip, std::string name = {});
  void AddClip(AnimationClip clip);
  void RemoveClip(std::string_view name);
  bool HasClip(std::string_view name) const { return Find(name) != nullptr; }
  size_t clipCount() const { return states_.size(); }

  // Plays the clip at full weight and stops every other one. A clip that is already playing
  // goes on from where it is (calling Play every frame does not rewind it). A missing name
  // is logged and returns false; the current clips keep playing.
  bool Play(std::string_view name);
  // Fades the clip in over `seconds` while every other playing clip fades out and then stops.
  bool CrossFade(std::string_view name, float seconds = 0.3f);
  void Stop();
  void Stop(std::string_view name);
  // The pose stays where the clips left it when they stop; a clamped clip that reaches its end
  // stops by itself, holding its last frame.
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;

  // Seconds since the clip started (0 when stopped) and its blend weight.
  float StateTime(std::string_view name) const;
  void SetStateTime(std::string_view name, float seconds);
  float StateWeight(std::string_view name) const;

  // Called when a playing clip passes an event of that name.
  void OnEvent(std::string eventName, std::function<void()> fn) {
    handlers_.Add(std::move(eventName), std::move(fn));
  }
  void ClearEvent(std::string_view eventName) { handlers_.Clear(eventName); }

  // Writes the playing clips' pose now without moving time (a fresh Play shows its first frame).
  void Sample();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  struct State {
    std::string name;
    int bound = -1;
    float time = 0.0f;
    float weight = 0.0f;
    float targetWeight = 0.0f;
    float fadeRate = 0.0f;  // weight per second; 0: jump to the target
    bool playing = false;
    bool fresh = false;  // started and not stepped yet: events at time 0 are still due
  };

  State* Find(std::string_view name);
  const State* Find(std::string_view name) const;
  void StopState(State& s);
  void Wake();
  void Advance(float dt);
  void Mix();

  PoseMixer mixer_;
  std::vector<State> states_;
  ClipEventHandlers handlers_;
  std::vector<std::string> firing_;
};

}  // namespace dl

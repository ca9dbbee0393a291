#pragma once
// The level timer, on the timer object (inactive until the level starts). Its start reads the
// level's limit; then it ticks once per second of game time, refreshing the "mm:ss" label right
// after each decrement (a limit of 60 first shows 00:59). At zero it opens the level-failed
// panel; only the first expiry also stops game time 1 s later. After an expiry it stays stopped
// until a continue sets timeLeft again and clears clock.
//
// Limits are whole seconds: the expiry test is for exactly zero. The level controller sets
// LevelCompleteOrFailed when a result comes first; a tick under way then ends without expiring.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/ui/Text.h"

class TimerScript : public dl::Component {
 public:
  TimerScript() { Think(dl::ThinkUpdate); }

  float timeLeft = 10.0f;
  dl::Handle<dl::Text> text;
  bool clock = false;
  bool check = false;
  float mins = 0.0f, secs = 0.0f;  // not used by code
  bool LevelCompleteOrFailed = false;

  // "mm:ss" of a number of seconds, as the label shows it.
  static std::string Format(float seconds);
  // Whether the timer has run out (the level-failed panel may then offer a continue).
  bool expired() const { return !check && clock && timeLeft <= 0.0f; }

  void Start() override;
  void Update() override;

 private:
  dl::Task Tick();
  void Refresh();
};

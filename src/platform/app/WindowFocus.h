#pragma once
// The window's focus as the game feels it. Losing focus (when the player's "pause on focus loss"
// setting is on) stops the game clock (time scale 0) and pauses the audio; regaining it puts back
// what was there before, so a pause panel's time scale of 0 stays 0. If the game set the time
// scale itself while the window was away (a result panel's cascade ends on the real clock), that
// newer choice stands. Without focus the mouse is never captured; with it, the capture the game
// asks for (PointerCapture) is applied to the window each frame.
//
// The windowed app creates it, calls AttachToWindow() and feeds it every SDL event. Headless and
// test engines use FocusLost()/FocusGained() directly; nothing then touches SDL.
#include <functional>

#include "platform/engine/System.h"

union SDL_Event;

namespace dl {

class WindowFocus : public System {
 public:
  void AttachToWindow() { attached_ = true; }
  // Reads window focus events; other events are left alone.
  void HandleSdlEvent(Engine& engine, const SDL_Event& event);
  void FocusLost(Engine& engine);
  void FocusGained(Engine& engine);

  bool focused() const { return focused_; }
  bool holdingPause() const { return holding_; }
  // The mouse should be in relative mode now: focused and the game wants the capture.
  bool WantsRelativeMouse(Engine& engine) const;

  void PreUpdate(Engine& engine) override;

  // Told of every change of focus (a session recorder keeps them: they come from the window).
  std::function<void(bool focused)> onChange;

 private:
  bool attached_ = false;
  bool focused_ = true;
  bool holding_ = false;  // this pause is ours to undo
  float savedTimeScale_ = 1.0f;
  unsigned long long writesAtPause_ = 0;
  bool savedAudioPause_ = false;
  bool relativeApplied_ = false;
};

}  // namespace dl

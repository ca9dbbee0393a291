#include "platform/app/WindowFocus.h"

#include <SDL.h>

#include "platform/audio/AudioUtility.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/PointerCapture.h"
#include "platform/prefs/Settings.h"

namespace dl {

void WindowFocus::HandleSdlEvent(Engine& engine, const SDL_Event& e) {
  if (e.type != SDL_WINDOWEVENT) return;
  if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
    FocusLost(engine);
  else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
    FocusGained(engine);
}

void WindowFocus::FocusLost(Engine& engine) {
  if (!focused_) return;
  focused_ = false;
  if (onChange) onChange(false);
  if (!Settings::Get().pauseOnFocusLoss()) return;
  holding_ = true;
  savedTimeScale_ = engine.timeScale();
  engine.SetTimeScale(0.0f);
  writesAtPause_ = engine.timeScaleWrites();
  if (AudioUtility* audio = AudioUtility::Existing()) {
    savedAudioPause_ = audio->paused();
    audio->SetPaused(true);
  }
  Log::Write("window: focus lost, game paused");
}

void WindowFocus::FocusGained(Engine& engine) {
  if (focused_) return;
  focused_ = true;
  if (onChange) onChange(true);
  if (!holding_) return;
  holding_ = false;
  if (engine.timeScaleWrites() == writesAtPause_) engine.SetTimeScale(savedTimeScale_);
  // Someone who switched the audio pause off meanwhile (a menu's start) keeps it off.
  if (AudioUtility* audio = AudioUtility::Existing(); audio && audio->paused())
    audio->SetPaused(savedAudioPause_);
  Log::Write("window: focus back, game resumed");
}

bool WindowFocus::WantsRelativeMouse(Engine& engine) const {
  return focused_ && PointerCaptured(engine);
}

void WindowFocus::PreUpdate(Engine& engine) {
  if (!attached_) return;
  const bool want = WantsRelativeMouse(engine);
  if (want == relativeApplied_) return;
  // Drivers without relative motion refuse; the game then gets plain motion. Asked once per
  // change, not every frame. Closing the window releases the mouse.
  SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
  relativeApplied_ = want;
}

}  // namespace dl

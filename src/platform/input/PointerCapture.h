#pragma once
// Whether the game wants the mouse captured for looking around (relative mouse mode: no cursor,
// motion not stopped by the window's edges). Level code asks for it while the player plays; it is
// released by every scene load (once the new scene is built, so ask from Start or later), while
// the game clock is stopped (pause and result panels, or held by the engine) and while a modal
// overlay covers the game (a full-screen ad, whose close button wants the cursor), so menus and
// ads always have a cursor. It comes back by itself when play resumes.
// Panels that open while the clock still runs release it themselves. The app applies it to the
// window; headless runs only keep the state.
//
//   dl::SetPointerCaptured(engine(), true);   // the objectives were confirmed: play
#include <string>

#include "platform/engine/System.h"

namespace dl {

class Engine;

class PointerCapture : public System {
 public:
  void SetWanted(bool on) { wanted_ = on; }
  bool wanted() const { return wanted_; }
  // Wanted, and the game clock runs (PointerCaptured also asks that no overlay is up).
  bool Active(const Engine& engine) const;

  void OnSceneLoaded(Engine&, const std::string&) override { wanted_ = false; }

 private:
  bool wanted_ = false;
};

void SetPointerCaptured(Engine& engine, bool captured);
bool PointerCaptured(Engine& engine);  // Active() of the engine's PointerCapture

}  // namespace dl

#pragma once
// The bot's hands: everything it does goes in as a player's input. Taps go through the same path
// as the script player's `tap` (a press on the middle of a button that is on top); walking, looking
// and firing are key, mouse-motion and mouse-button events into the input system, applied at the
// start of the next frame like a real device's.
#include <string_view>

#include <glm/glm.hpp>

#include "platform/input/InputCodes.h"

namespace dl {
class Engine;
}

namespace bot {

class BotHands {
 public:
  // Whether a tap on this button would reach it now (active, interactable, on top).
  static bool CanTap(dl::Engine& engine, std::string_view name);
  // Taps it when it can be reached; true when the tap was made.
  static bool Tap(dl::Engine& engine, std::string_view name);
  // Presses the close button of a full-screen test ad when it is offered; true when pressed.
  static bool CloseAd(dl::Engine& engine);
  static bool AdOnScreen(dl::Engine& engine);

  // Walk intent for the next frame: x strafes right, y forward (each -1, 0 or 1 as keys are).
  void Walk(dl::Engine& engine, glm::ivec2 keys);
  // Mouse motion in pixels for the next frame (x right, y down as a mouse reports it).
  void Look(dl::Engine& engine, glm::vec2 pixels);
  void HoldFire(dl::Engine& engine, bool down);
  // A key pressed and let go within one frame (reload).
  void PressKey(dl::Engine& engine, dl::Key key);
  // Lets go of every key and button (scene changes, panels).
  void Release(dl::Engine& engine);

 private:
  glm::ivec2 walking_{0};
  bool firing_ = false;
};

}  // namespace bot

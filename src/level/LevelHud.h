#pragma once
// The level's HUD readouts that follow the player every frame: rounds in the magazine and in
// reserve (or "RELOADING"), the hit marker while the kit shows one, and the mouse: captured for
// looking while the player plays, released while any panel is up or the player is dead (and then
// moving it to a button does not turn the player). The
// on-screen controls show once a touch is seen and hide again when the mouse moves; while they
// show and the player plays, their stick, look area and fire button steer the player (the input
// system is told where they are on screen).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/ui/Text.h"

class LevelHud : public dl::Component {
 public:
  LevelHud() { Think(dl::ThinkUpdate); }

  dl::Handle<dl::FpsPlayer> player;
  dl::Handle<dl::Text> ammo;
  dl::Handle<dl::GameObject> hitMarker;
  dl::Handle<dl::GameObject> touchControls;  // the on-screen controls' content (under cf)
  dl::Handle<dl::GameObject> moveStick, moveKnob, lookArea, fireButton;
  std::vector<dl::Handle<dl::GameObject>> panels;  // any of them up: the mouse is free

  bool touchInUse() const { return touchInUse_; }

  void Update() override;

 private:
  bool AnyPanelUp() const;
  void SteerWithControls(bool on);
  bool touchInUse_ = false;
};

#pragma once
// An end-of-intro hook: when enabled it hides the intro, shows the HUD and the on-screen
// controls, turns the player's controls on, wakes the level's enemies and opens the objectives.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class DisableIntro : public dl::Component {
 public:
  dl::Handle<dl::GameObject> intro, hud, cf, fpsMain;

  void OnEnable() override;
};

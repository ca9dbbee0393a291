#pragma once
// The back key in a level: each press flips the pause menu and freezes or thaws the level,
// acting on the state the flag had before the press (the first press after the scene starts
// hides the menu and sets the time scale to 1, the second shows it and freezes the level).
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class BackPressPause : public dl::Component {
 public:
  bool pause = false;
  dl::Handle<dl::GameObject> pauseMenu;

  BackPressPause() { Think(dl::ThinkUpdate); }
  void Update() override;

  void PauseMenu();
};

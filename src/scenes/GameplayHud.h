#pragma once
// The level scene's screen: the HUD (timer, kill count, health bar, crosshair and hit marker,
// ammunition, mini-map frame, pause button), the on-screen controls, and the panels drawn the way
// the front end draws its own (objectives, pause, level complete, level failed, continue prompt).
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class UIManager;
class ObjectiveHandler;

namespace gameplay {

struct Hud {
  dl::GameObject* root = nullptr;          // UIManager.hud
  dl::GameObject* controls = nullptr;      // UIManager.cf
  dl::GameObject* touchContent = nullptr;  // the on-screen controls themselves, shown on touch
  dl::GameObject* moveStick = nullptr;
  dl::GameObject* moveKnob = nullptr;
  dl::GameObject* lookArea = nullptr;
  dl::GameObject* fireButton = nullptr;
  dl::Text* timer = nullptr;
  dl::Text* killCount = nullptr;   // "n"
  dl::Text* killTarget = nullptr;  // "/ N"
  dl::Image* healthBar = nullptr;
  dl::Text* ammo = nullptr;
  dl::GameObject* hitMarker = nullptr;
  // Under the HUD, over the 3D view: what a hit taken shows (always active; see
  // PlayerHurtFeedback).
  dl::GameObject* hurtOverlay = nullptr;
  dl::Image* edgeFlash = nullptr;
  dl::Image* lowHealthVignette = nullptr;
  dl::GameObject* hitDirection = nullptr;
};

struct Panels {
  dl::GameObject* objectives = nullptr;
  dl::Text* objectiveText = nullptr;
  dl::GameObject* objectiveOk = nullptr;
  dl::GameObject* pause = nullptr;
  dl::GameObject* complete = nullptr;
  dl::GameObject* failed = nullptr;
  dl::GameObject* continueButton = nullptr;
  dl::GameObject* watchVideo = nullptr;
  dl::Text* completeDetails = nullptr;  // kills, coins paid, time left
  dl::Text* failedDetails = nullptr;    // why, kills, coins paid
};

// `canvas` is the level's canvas; the buttons call the controller's operations while it lives.
Hud BuildHud(dl::Engine& e, dl::GameObject* canvas, const dl::Handle<UIManager>& ui,
             const std::string& title);
Panels BuildPanels(dl::Engine& e, dl::GameObject* canvas, const dl::Handle<UIManager>& ui, int level,
                   const std::string& title);

}  // namespace gameplay

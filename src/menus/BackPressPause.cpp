/*
 * Turns a back-key press into a pause toggle; the time scale changes even when the menu object is
 * gone.
 */
#include "menus/BackPressPause.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

void BackPressPause::Update() {
  if (engine().GetSystem<dl::InputSystem>().BackDown()) PauseMenu();
}

void BackPressPause::PauseMenu() {
  const bool old = pause;
  pause = !old;
  if (dl::GameObject* menu = pauseMenu.Get()) menu->SetActive(old);
  engine().SetTimeScale(old ? 0.0f : 1.0f);
}

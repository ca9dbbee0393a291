/*
 * Hands over from intro to play in one OnEnable pass, testing each object first so that a scene
 * lacking one still gets the remaining steps.
 */
#include "level/DisableIntro.h"

#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/fpskit/FpsInput.h"

void DisableIntro::OnEnable() {
  if (dl::GameObject* o = intro.Get()) o->SetActive(false);
  if (dl::GameObject* o = hud.Get()) o->SetActive(true);
  if (dl::GameObject* o = cf.Get()) o->SetActive(true);
  if (dl::GameObject* body = fpsMain.Get())
    if (auto* input = body->GetComponent<dl::FpsInput>()) input->SetEnabled(true);
  // Calls SetEnemy rather than LevelStart, so the timer object is not activated here.
  if (GamePlayHandler::SharedInstance) GamePlayHandler::SharedInstance->SetEnemy();
  if (UIManager::Instance) UIManager::Instance->OnObjectivePannelShow();
}

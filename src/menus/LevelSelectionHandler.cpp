#include "menus/LevelSelectionHandler.h"

#include <string>

#include "ads/AdRewardHandlers.h"
#include "ads/MonetizationManager.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "menus/MenuClick.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

void LevelSelectionHandler::Awake() {
  instance = this;
  AdRewardHandlers::SetOnSucessfullyWatchVideo(this, [this] { OnSucessfullyWatchVideo(); });
}

void LevelSelectionHandler::Start() {
  DL_ASSERT(Gdata, "LevelSelectionHandler needs its GameData record (set it when building the scene)");
  // A video road taken earlier in the run must not follow the player into levels picked the
  // ordinary way: only OnSucessfullyWatchVideo sets it, just before its level loads.
  if (GameManager::Instance) GameManager::Instance->forLevelWatchVideo = false;

  for (size_t i = 0; i < LevelObjs.size() && static_cast<long long>(i) <= Gdata->LevelCompleted; ++i) {
    dl::GameObject* level = LevelObjs[i].Get();
    if (!level) continue;
    if (auto* b = level->GetComponent<dl::Button>()) b->interactable = true;
    if (auto* img = level->GetComponent<dl::Image>()) img->SetEnabled(true);
    if (dl::GameObject* lock = level->GetChild(0)) lock->SetActive(false);
  }

  if (MonetizationManager::instance) {
    MonetizationManager::instance->ShowInterstitialMainMenuToLevel();
    MonetizationManager::instance->HideBigBanner();
  }
}

void LevelSelectionHandler::LevelButtonPressed(int val) {
  PlayMenuClick();
  GameManager::Instance->SelectedLevel = val;
  NextButtonClick();
}

void LevelSelectionHandler::NextButtonClick() {
  GameManager::Instance->ChangeScene(scenes::kLoading);
}

void LevelSelectionHandler::BackButtonClick() {
  PlayMenuClick();
  GameManager::Instance->LoadingCheckOff();
  GameManager::Instance->CheckMainMenutoGunSelection = true;
  GameManager::Instance->ChangeScene(scenes::kMainMenu);
}

void LevelSelectionHandler::WatchVideoButton(int value) {
  PlayMenuClick();
  tempvalue = value;
  if (MonetizationManager::instance) MonetizationManager::instance->ShowRewardedVideoMediation();
}

void LevelSelectionHandler::OnSucessfullyWatchVideo() {
  // A reward this screen never asked for would start "level 0", which has no entry in any
  // per-level list.
  if (tempvalue < 1) {
    dl::Log::Write("level selection: a rewarded video paid out with no level waiting; ignored");
    return;
  }
  GameManager::Instance->forLevelWatchVideo = true;
  LevelButtonPressed(tempvalue);
}

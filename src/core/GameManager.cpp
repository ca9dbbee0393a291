#include "core/GameManager.h"

#include "platform/engine/Engine.h"

void GameManager::Awake() {
  if (!Instance) {
    Instance = this;
  } else {
    engine().Destroy(gameObject());
  }
  // Even a doomed copy is marked: its destruction still happens at the switch point.
  gameObject()->DontDestroyOnLoad();
}

void GameManager::ChangeScene(const std::string& SceneName) {
  engine().LoadScene(SceneName);
}

void GameManager::LoadingCheckOff() {
  Firsttimecheck = false;
  CheckGunSelectiontoLevel = false;
  CheckMainMenutoGunSelection = false;
}

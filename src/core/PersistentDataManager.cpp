#include "core/PersistentDataManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"

void PersistentDataManager::Awake() { GetInstance(); }

bool PersistentDataManager::GetInstance() {
  if (instance && instance.Get() != this) {
    engine().Destroy(gameObject());  // a destroyed copy never reaches Start, so never reloads
    return false;
  }
  instance = this;
  gameObject()->DontDestroyOnLoad();
  return true;
}

void PersistentDataManager::Start() { LoadData(); }

void PersistentDataManager::OnApplicationQuit() {
  if (instance.Get() == this) SaveData();
}

void PersistentDataManager::LoadData() {
  const std::string text = dl::Prefs::Get().GetString(kKey);
  std::string error;
  std::optional<GameData> parsed = GameData::FromJson(text, &error);
  if (!parsed) {
    if (!error.empty()) {
      dl::Log::Write("GameData couldn't be read from the store: " + error);
      return;
    }
    dl::Log::Write("Game is played first time. No GameData found.");
    return;
  }
  dl::Log::Write("GameData loaded from the store.");
  gameData->LevelCompleted = parsed->LevelCompleted;
  gameData->WeaponSelected = parsed->WeaponSelected;
  gameData->CheckUnlockWeapon = parsed->CheckUnlockWeapon;
  gameData->Coins = parsed->Coins;
}

void PersistentDataManager::SaveData() {
  dl::Prefs& prefs = dl::Prefs::Get();
  prefs.SetString(kKey, gameData->ToJson());
  dl::Log::Write("GameData saved in the store: " + prefs.GetString(kKey));
}

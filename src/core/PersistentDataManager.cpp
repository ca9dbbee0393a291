#include "core/PersistentDataManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"

void PersistentDataManager::Awake() {
  GetInstance();
}

bool PersistentDataManager::GetInstance() {
  // An empty slot and a repeat call by the current holder both pass this test and claim the slot.
  if (instance && instance.Get() != this) {
    engine().Destroy(gameObject());  // a destroyed copy never reaches Start, so never reloads
    return false;
  }
  instance = this;
  gameObject()->DontDestroyOnLoad();
  return true;
}

void PersistentDataManager::Start() {
  LoadData();
}

void PersistentDataManager::OnApplicationQuit() {
  // Only the registered manager saves, so a copy awaiting destruction cannot write over the stored
  // record.
  if (instance.Get() == this) SaveData();
}

void PersistentDataManager::LoadData() {
  dl::Prefs& prefs = dl::Prefs::Get();
  std::string text = prefs.GetString(kKey);
  // The record is stored as text; a player who edits prefs.json may leave the record itself
  // (an object) or something else there. Both are looked at, never passed over as a first run.
  const std::string notText = text.empty() ? prefs.GetNonTextAsJson(kKey) : std::string();
  if (!notText.empty()) {
    dl::Log::Write("GameData is stored as JSON rather than as text; reading it as the record");
    text = notText;
  }
  const StoredProgress stored = GameData::ReadProgress(text);
  switch (stored.status) {
    case StoredProgress::Status::kNothing:
      dl::Log::Write("Game is played first time. No GameData found.");
      return;
    case StoredProgress::Status::kUnusable:
      dl::Log::Write("GameData couldn't be read from the store: " + stored.error);
      KeepStoredTextAside();
      return;
    case StoredProgress::Status::kRead:
      break;
  }
  dl::Log::Write("GameData loaded from the store.");
  for (const std::string& why : stored.skipped) dl::Log::Write("GameData: skipped " + why);
  if (stored.lostProgress) KeepStoredTextAside();
  if (stored.LevelCompleted) gameData->LevelCompleted = std::max(0, *stored.LevelCompleted);
  if (stored.WeaponSelected) gameData->WeaponSelected = *stored.WeaponSelected;
  if (stored.CheckUnlockWeapon) gameData->CheckUnlockWeapon = *stored.CheckUnlockWeapon;
  if (stored.Coins) gameData->Coins = *stored.Coins;
  // The starting weapon is never sold, so no stored array may take it away.
  gameData->SetWeaponOwned(0);
}

void PersistentDataManager::KeepStoredTextAside() {
  std::string error;
  const std::filesystem::path aside = dl::Prefs::Get().KeepAside(kKey, &error);
  if (!aside.empty())
    dl::Log::Write("GameData: kept the stored text in " + aside.string() + " before it is saved over");
  else
    dl::Log::Write("GameData: could not keep the stored text aside (" + error + ")");
}

void PersistentDataManager::SaveData() {
  dl::Prefs& prefs = dl::Prefs::Get();
  prefs.SetString(kKey, gameData->ToJson());
  // Reads the value back, so the log shows what the store holds rather than what was passed in.
  dl::Log::Write("GameData saved in the store: " + prefs.GetString(kKey));
}

// Fuzzes the saved record as the game restores it at start-up: the text stored under "GameData"
// in the preferences goes through the save manager's load, as in the first scene. Any text is
// restored or refused without crashing; a refused text leaves the starting values alone; what is
// restored can be played from (no negative progress, the starting weapon owned) and keeps its four
// progress fields through the next save and load.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/PersistentDataManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dl::Log::SetEcho(false);
  dl::Prefs::Get().OpenInMemory();
  return 0;
}

namespace {
// A whole log line: an error line may quote the input, and the input may hold anything.
bool Restored() {
  for (const std::string& line : dl::Log::Captured())
    if (line == "GameData loaded from the store.") return true;
  return false;
}

bool SameProgress(const GameData& a, const GameData& b) {
  return a.LevelCompleted == b.LevelCompleted && a.WeaponSelected == b.WeaponSelected &&
         a.CheckUnlockWeapon == b.CheckUnlockWeapon && a.Coins == b.Coins;
}

std::shared_ptr<GameData> Boot(const std::string& stored) {
  dl::Prefs::Get().OpenInMemory();
  dl::Prefs::Get().SetString(PersistentDataManager::kKey, stored);
  auto record = std::make_shared<GameData>(GameData::DefaultAsset());
  dl::Engine engine;
  engine.RegisterScene("Loading", [record](dl::Engine& e) {
    e.CreateObject("PersistentDataManager")->AddComponent<PersistentDataManager>()->gameData = record;
  });
  engine.LoadScene("Loading");
  engine.Tick(1.0f / 60.0f);
  engine.Quit();
  while (engine.running()) engine.Tick(1.0f / 60.0f);  // the quit path saves the record
  return record;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Log::Clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::shared_ptr<GameData> first = Boot(text);
  const bool restored = Restored();
  const StoredProgress read = GameData::ReadProgress(text);
  if (restored != (read.status == StoredProgress::Status::kRead)) std::abort();
  if (!restored && !SameProgress(*first, GameData::DefaultAsset())) std::abort();
  // Whatever was stored, the restored progress is one the game can play from.
  if (first->LevelCompleted < 0 || !first->IsWeaponOwned(0)) std::abort();

  // Whatever was restored, what the quit path saved is a record that restores the same progress.
  const std::string saved = dl::Prefs::Get().GetString(PersistentDataManager::kKey);
  const auto parsed = GameData::FromJson(saved);
  if (!parsed || !SameProgress(*parsed, *first)) std::abort();
  dl::Log::Clear();
  const std::shared_ptr<GameData> second = Boot(saved);
  if (!Restored() || !SameProgress(*second, *first)) std::abort();
  // Reading the weapon list the way the weapon screen does stays inside it.
  for (int i = -1; i <= 5; ++i) (void)second->IsWeaponOwned(i);
  second->AddCoins(first->Coins);
  return 0;
}

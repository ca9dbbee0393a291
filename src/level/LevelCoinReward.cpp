#include "level/LevelCoinReward.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "core/GameManager.h"
#include "core/PersistentDataManager.h"

namespace {
LevelKillCount& KillCount() {
  static LevelKillCount count;
  return count;
}
}  // namespace

void SetLevelKillCount(LevelKillCount count) {
  KillCount() = std::move(count);
}

int32_t AddLevelCoins(GameData& data, int32_t zombiesKilled) {
  const int64_t reward = static_cast<int64_t>(std::max<int32_t>(zombiesKilled, 0)) * kCoinsPerZombie;
  const int64_t balance = static_cast<int64_t>(data.Coins) + reward;
  data.Coins = static_cast<int32_t>(std::min<int64_t>(balance, std::numeric_limits<int32_t>::max()));
  return data.Coins;
}

void PayLevelCoins(const dl::Handle<dl::Text>& label) {
  const LevelKillCount& kills = KillCount();
  const int32_t balance = AddLevelCoins(*GameManager::Instance->Gdata, kills ? kills() : 0);
  if (dl::Text* t = label.Get()) t->text = std::to_string(balance);
  PersistentDataManager::instance->SaveData();
}

/*
 * Turns kills into coins: a count function is registered, and each payment credits only kills
 * beyond those already paid, updates the label and saves. The paid count is shared by all callers,
 * so a second panel pays only for new kills.
 */
#include "level/LevelCoinReward.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "core/GameManager.h"
#include "core/PersistentDataManager.h"

namespace {
struct Kills {
  LevelKillCount count;
  int32_t paid = 0;  // kills of this visit already turned into coins
};
Kills& LevelKills() {
  static Kills kills;
  return kills;
}
}  // namespace

void SetLevelKillCount(LevelKillCount count) {
  // A new count function also resets the paid kills to 0.
  LevelKills() = {std::move(count), 0};
}

int32_t AddLevelCoins(GameData& data, int32_t zombiesKilled) {
  // 64-bit sums let a large balance stop at the int32 maximum instead of overflowing.
  const int64_t reward = static_cast<int64_t>(std::max<int32_t>(zombiesKilled, 0)) * kCoinsPerZombie;
  const int64_t balance = static_cast<int64_t>(data.Coins) + reward;
  data.Coins = static_cast<int32_t>(std::min<int64_t>(balance, std::numeric_limits<int32_t>::max()));
  return data.Coins;
}

void PayLevelCoins(const dl::Handle<dl::Text>& label) {
  Kills& kills = LevelKills();
  const int32_t now = kills.count ? kills.count() : 0;
  // With 4 paid and 7 now, 3 are due; if the count falls to 2, nothing is due and paid stays 4.
  const int32_t unpaid = std::max<int32_t>(now - kills.paid, 0);
  kills.paid = std::max(now, kills.paid);
  const int32_t balance = AddLevelCoins(*GameManager::Instance->Gdata, unpaid);
  if (dl::Text* t = label.Get()) t->text = std::to_string(balance);
  PersistentDataManager::instance->SaveData();
}

int32_t LevelCoinsPaid() {
  const int64_t coins = static_cast<int64_t>(LevelKills().paid) * kCoinsPerZombie;
  return static_cast<int32_t>(std::min<int64_t>(coins, std::numeric_limits<int32_t>::max()));
}

#pragma once
// The level-end coin reward: 50 coins per zombie killed in the level, added to the balance.
// The balance is a 32-bit number; a reward that would carry it past the largest value stops
// there instead of wrapping round to a negative balance.
#include <cstdint>

#include "core/GameData.h"
#include "platform/ui/Text.h"

inline constexpr int32_t kCoinsPerZombie = 50;

// Adds the reward for `zombiesKilled` (negative counts pay nothing) and returns the new balance.
int32_t AddLevelCoins(GameData& data, int32_t zombiesKilled);

// The level-end panels' reward: pays for the level's zombie kills (EnemyHandler), shows the whole
// balance in `label` and saves the record.
void PayLevelCoins(const dl::Handle<dl::Text>& label);

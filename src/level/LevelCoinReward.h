#pragma once
// The level-end coin reward: 50 coins per zombie killed in the level, added to the balance.
// The balance is a 32-bit number; a reward that would carry it past the largest value stops
// there instead of wrapping round to a negative balance.
#include <cstdint>
#include <functional>

#include "core/GameData.h"
#include "platform/ui/Text.h"

inline constexpr int32_t kCoinsPerZombie = 50;

// Adds the reward for `zombiesKilled` (negative counts pay nothing) and returns the new balance.
int32_t AddLevelCoins(GameData& data, int32_t zombiesKilled);

// Where the level-end panels read the zombie kills they pay for. The level's kill counter fills it
// (combat's EnemyHandler sets it when it registers); the panels never reach into combat themselves.
// Left empty, a level pays nothing. Setting it starts a new level visit: nothing paid yet.
using LevelKillCount = std::function<int32_t()>;
void SetLevelKillCount(LevelKillCount count);

// The level-end panels' reward: pays for the level's zombie kills not paid yet in this visit (the
// failed panel before a continue and the complete panel after it never pay a kill twice), shows
// the whole balance in `label` and saves the record.
void PayLevelCoins(const dl::Handle<dl::Text>& label);

// The coins the level-end panels have paid in this visit so far.
int32_t LevelCoinsPaid();

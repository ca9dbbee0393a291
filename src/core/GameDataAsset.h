#pragma once
// The run's one GameData record. Scenes are rebuilt on every load, so the record lives outside
// them, like an asset: every builder hands the same shared record to the components it makes.
#include <memory>

#include "core/GameData.h"

class GameDataAsset {
 public:
  // Loaded from data/gamedata.json on first use.
  static std::shared_ptr<GameData> Shared();
  // A new run (tests): the next Shared() starts again from the asset, or uses `record`.
  static void Reset(std::shared_ptr<GameData> record = nullptr);
};

/*
 * Keeps one shared record in a function-local static and loads it on first request.
 */
#include "core/GameDataAsset.h"

#include "platform/engine/Content.h"

namespace {
std::shared_ptr<GameData>& Slot() {
  static std::shared_ptr<GameData> record;
  return record;
}
}  // namespace

std::shared_ptr<GameData> GameDataAsset::Shared() {
  auto& r = Slot();
  if (!r) r = std::make_shared<GameData>(GameData::FromAsset(dl::ContentPath("gamedata.json").string()));
  return r;
}

// Components already holding the old record keep it; the swap reaches later Shared() calls.
void GameDataAsset::Reset(std::shared_ptr<GameData> record) {
  Slot() = std::move(record);
}

#include "combat/EnemyHandler.h"

#include "core/GameManager.h"
#include "level/LevelCoinReward.h"
#include "platform/engine/Log.h"

void EnemyHandler::Awake() {
  if (instance) return;
  instance = this;
  // The level-end panels pay for the registered handler's zombie kills; none once it is gone.
  SetLevelKillCount([] { return instance ? instance->enemykiled : 0; });
}

void EnemyHandler::Start() {
  const int level = GameManager::Instance->SelectedLevel;
  const int index = level - 1;
  if (index >= 0 && index < static_cast<int>(enemies.size())) {
    totalEnemies = enemies[static_cast<size_t>(index)];
  } else {
    // A level without a target in the scene's list: nothing to count towards.
    dl::Log::Write("EnemyHandler: no kill target for level " + std::to_string(level));
    totalEnemies = 0;
  }
  if (dl::Text* label = total.Get()) label->text = TargetLabel(totalEnemies);
}

std::string EnemyHandler::TargetLabel(int target) {
  return "/ " + std::to_string(target);
}

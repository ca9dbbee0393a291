#include "combat/PlayerHarm.h"

#include "level/UIManager.h"
#include "platform/engine/Engine.h"

bool PlayerMayBeHurt(const dl::Engine& engine) {
  if (engine.timeScale() <= 0.0f) return false;
  const UIManager* ui = UIManager::Instance.Get();
  return !ui || !ui->ResultDecided();
}

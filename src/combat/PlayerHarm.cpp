#include "combat/PlayerHarm.h"

#include "level/UIManager.h"
#include "platform/engine/Engine.h"

bool PlayerMayBeHurt(const dl::Engine& engine) {
  if (engine.timeScale() <= 0.0f) return false;
  const UIManager* ui = UIManager::Instance.Get();
  // The pause panel stops the clock only once it has opened; the player who pressed pause is
  // out of the fight from the press.
  return !ui || (!ui->ResultDecided() && !ui->PauseUp());
}

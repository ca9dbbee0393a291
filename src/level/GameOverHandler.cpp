/*
 * Pays on Start whatever kills are still unpaid, and runs the failed panel's opening and closing
 * tweens.
 */
#include "level/GameOverHandler.h"

#include "level/LevelCoinReward.h"
#include "menus/PanelTween.h"
#include "platform/engine/Engine.h"

void GameOverHandler::Start() {
  AddCoinsGamePlay();
}

void GameOverHandler::AddCoinsGamePlay() {
  PayLevelCoins(CoinText);
}

void GameOverHandler::OnGOverPannelOpen() {
  panels::Chain({{CoinImage}, {MainMenu}, {Restart}});
}

void GameOverHandler::OnGOverPannelClose() {
  panels::Pop(Restart, 0.0f, panels::kShrinkSeconds);
  panels::Pop(MainMenu, 0.0f, panels::kShrinkSeconds);
  panels::Pop(CoinImage, 0.0f, kCoinShrinkSeconds);
  // The time scale returns to 1 only when the panel's own tween completes and this handler still
  // exists.
  dl::Handle<GameOverHandler> self(this);
  panels::Pop(panel, 0.0f, kPanelShrinkSeconds).OnComplete([self] {
    if (self) self->engine().SetTimeScale(1.0f);
  });
}

/*
 * Pays the level's coins on Start, then runs the open and close tweens, whose callbacks switch the
 * time scale.
 */
#include "level/FinishPannelHandler.h"

#include "level/LevelCoinReward.h"
#include "menus/PanelTween.h"
#include "platform/engine/Engine.h"

void FinishPannelHandler::Start() {
  AddCoinsGamePlay();
}

void FinishPannelHandler::AddCoinsGamePlay() {
  PayLevelCoins(CoinText);
}

void FinishPannelHandler::OnFinishPannelOpen() {
  // The tween can outlive this component, so the callback checks a handle instead of trusting a
  // raw pointer.
  dl::Handle<FinishPannelHandler> self(this);
  panels::Chain({{CoinImage}, {next}, {MainMenu}, {Restart}}, [self] {
    if (self) self->engine().SetTimeScale(0.0f);
  });
}

void FinishPannelHandler::OnFinishPannelClose() {
  for (const auto& e : {CoinImage, next, Restart, MainMenu}) panels::Pop(e, 0.0f, panels::kShrinkSeconds);
  dl::Handle<FinishPannelHandler> self(this);
  panels::Pop(panel, 0.0f, kPanelShrinkSeconds).OnComplete([self] {
    if (self) self->engine().SetTimeScale(1.0f);
  });
}

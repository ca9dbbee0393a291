/*
 * Counts the level down with one coroutine per second: Update sets `clock` and starts Tick, which
 * takes off a second, redraws the label, waits, and clears `clock` so that a later Update starts
 * the next one. At zero `clock` stays set, which holds off further ticks, and the failed panel
 * opens.
 */
#include "level/TimerScript.h"

#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/engine/Assert.h"
#include "platform/engine/Engine.h"

std::string TimerScript::Format(float seconds) {
  const float minutes = std::floor(seconds / 60.0f);
  // Floored because %.0f rounds: 119.7 prints 01:59, where the bare remainder would print 60
  // seconds.
  const float rest = std::floor(std::fmod(seconds, 60.0f));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02.0f:%02.0f", minutes, rest);
  return buf;
}

void TimerScript::Start() {
  check = true;
  const int level = GameManager::Instance->SelectedLevel;
  const auto& settings = GamePlayHandler::SharedInstance->GameLevel;
  DL_ASSERT(level >= 1 && static_cast<size_t>(level) <= settings.size(),
            "the level scene needs a LevelSetting for every level number");
  timeLeft = settings[static_cast<size_t>(level - 1)].LevelTime;
}

void TimerScript::Update() {
  if (!LevelCompleteOrFailed && timeLeft > 0.0f && !clock) {
    clock = true;
    StartCoroutine(Tick());
  }
}

void TimerScript::Refresh() {
  if (dl::Text* label = text.Get()) label->text = Format(timeLeft);
}

dl::Task TimerScript::Tick() {
  timeLeft -= 1.0f;
  Refresh();
  co_await dl::WaitForSeconds(1.0);
  // A result came first (the complete road started, or the player died): no expiry over it.
  if (LevelCompleteOrFailed) {
    clock = false;
    co_return;
  }
  // Tested after the wait, so the last second, already labelled 00:00, runs in full before the
  // level fails.
  if (timeLeft != 0.0f) {
    clock = false;
    co_return;
  }
  if (check) {
    check = false;
    if (UIManager::Instance) UIManager::Instance->OnLevelFailedPannelShow();
    co_await dl::WaitForSeconds(1.0);
    engine().SetTimeScale(0.0f);
    co_return;
  }
  if (UIManager::Instance) UIManager::Instance->OnLevelFailedPannelShow();
}

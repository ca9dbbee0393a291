/*
 * Runs a level from start to end: LevelStart shows the timer and wakes the selected level's
 * enemies, and ChecklevelPass compares the kills with the number woken. EnemyActivated links the
 * two, so SetEnemy must run before that check means anything.
 */
#include "level/GamePlayHandler.h"

#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "level/LevelAudio.h"
#include "level/UIManager.h"
#include "menus/MenuClick.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// Levels count from 1: with 5 entries, level 3 reads entry 2, while 0 and 6 give -1.
int GamePlayHandler::EnemiesWoken(int level) const {
  if (level < 1 || level > static_cast<int>(GameLevel.size())) return -1;
  return GameLevel[static_cast<size_t>(level - 1)].EnemiesWoken;
}

void GamePlayHandler::Awake() {
  SharedInstance = this;
}

void GamePlayHandler::Start() {
  dl::Log::Write("Game Start");
  levelaudio::PlayGamePlayMusic();
}

void GamePlayHandler::LevelStart() {
  if (dl::GameObject* t = TimerObject.Get()) t->SetActive(true);
  SharedInstance->SetEnemy();
}

void GamePlayHandler::SetEnemy() {
  // Without a settings entry this holds -1: no enemy wakes, and a kill counter rising from 0 never
  // equals it.
  EnemyActivated = EnemiesWoken(GameManager::Instance->SelectedLevel);
  ActiveEnemy(EnemyActivated);
}

void GamePlayHandler::ActiveEnemy(int i) {
  auto& group = GameManager::Instance->SelectedLevel <= 5 ? EnemyMode1 : EnemyMode2;
  // The scene supplies at least as many entries as the level wakes; a short group is a scene
  // fault, logged rather than read past its end.
  const size_t n = i > 0 ? static_cast<size_t>(i) : 0;
  if (n > group.size()) dl::Log::Write("level enemies: the group holds fewer enemies than the level wakes");
  for (size_t k = 0; k < n && k < group.size(); ++k)
    if (dl::GameObject* enemy = group[k].Get()) enemy->SetActive(true);
}

void GamePlayHandler::Menu() {
  PlayMenuClick();
  // The level-complete panel may have frozen time at 0, so it is restored before the load.
  engine().SetTimeScale(1.0f);
  engine().LoadScene(scenes::kMainMenu);
}

void GamePlayHandler::Restart() {
  PlayMenuClick();
  engine().SetTimeScale(1.0f);
  engine().LoadScene(scenes::kGameplay);
}

void GamePlayHandler::ChecklevelPass() {
  if (EnemyKilledCounter == EnemyActivated && UIManager::Instance)
    UIManager::Instance->OnLevelCompletePannelShow();
}

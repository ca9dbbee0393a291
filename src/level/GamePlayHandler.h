#pragma once
// The level's set-up: the per-level settings (time limit, the number of enemies the level wakes
// when the player has read the objectives) and the two enemy groups (levels 1-5 use EnemyMode1,
// the later levels EnemyMode2). Shooting enemies count their kills here (EnemyKilledCounter); when all
// woken enemies are down ChecklevelPass opens the level-complete panel.
#include <random>
#include <vector>

#include "level/LevelSetting.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class GamePlayHandler : public dl::Component {
 public:
  std::vector<LevelSetting> GameLevel;  // one per level, by SelectedLevel - 1
  dl::Handle<dl::GameObject> Player1;   // the player body; shooters damage it through this
  dl::Handle<dl::GameObject> vUi, vUIshooter, PlayerCamera, GameController, GamePlayer;  // not used by code
  dl::Handle<dl::GameObject> TimerObject;  // carries the level timer; inactive until the level starts
  std::vector<dl::Handle<dl::GameObject>> EnemyMode1;  // enemies of levels 1-5, inactive
  std::vector<dl::Handle<dl::GameObject>> EnemyMode2;  // enemies of levels 6 on, inactive
  int EnemyKilledCounter = 0;
  int EnemyActivated = 0;
  std::mt19937 rand;  // not used

  // The newest handler always wins.
  static inline dl::Handle<GamePlayHandler> SharedInstance;

  // Enemies woken by a level number (its GameLevel entry's EnemiesWoken); -1 for a number
  // without an entry.
  int EnemiesWoken(int level) const;

  void Awake() override;
  void Start() override;

  void LevelStart();
  void SetEnemy();
  void ActiveEnemy(int i);
  void Menu();
  void Restart();
  void ChecklevelPass();
};

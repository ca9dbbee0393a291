#pragma once
// The kill counter of a level scene: the kill target of every level, the target of the level
// being played on the HUD ("/ 8"), and two independent kill counts raised by the characters'
// deaths (enemykill by ordinary deaths, enemykiled by zombie deaths). The level-end panels pay
// 50 coins per enemykiled. The first handler of a scene is the registered one.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

class EnemyHandler : public dl::Component {
 public:
  int enemykill = 0;
  int enemykiled = 0;
  std::vector<int> enemies;  // kill target per level, by level number - 1
  int totalEnemies = 0;      // the target of the level being played
  dl::Handle<dl::Text> total;

  static inline dl::Handle<EnemyHandler> instance;

  void Awake() override;
  void Start() override;

  // "/ " followed by the target.
  static std::string TargetLabel(int target);
};

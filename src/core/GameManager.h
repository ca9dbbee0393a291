#pragma once
// The flow object: survives every scene load, remembers the chosen level and carries the flags
// that tell the loading screen which scene comes next.
#include <memory>
#include <string>

#include "core/GameData.h"
#include "platform/engine/Component.h"

class GameManager : public dl::Component {
 public:
  std::shared_ptr<GameData> Gdata;
  int SelectedLevel = 0;   // 1-based; per-level lists are indexed by SelectedLevel - 1
  int SelectedWeapon = 0;  // kept for the weapon screen's level buttons; the weapon used is GameData's
  bool Firsttimecheck = true;
  bool FromGamePlay = false;
  bool CheckGunSelectiontoLevel = false;
  bool CheckMainMenutoGunSelection = false;
  bool forLevelWatchVideo = false;

  static inline dl::Handle<GameManager> Instance;

  void Awake() override;

  // Single-scene load by name; no flag changes.
  void ChangeScene(const std::string& SceneName);
  void LoadingCheckOff();
};

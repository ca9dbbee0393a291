#pragma once
// The six interstitial placements: the fixed moments at which a screen asks for an interstitial.
#include <cstdint>

enum class WhichAdPlacementCall : int32_t {
  MainMenuToLevel = 0,     // the level-selection screen opens
  LevelToLoading = 1,      // the loading screen on the way into a level starts
  Pause = 2,               // the level's pause panel opens
  LevelComplete = 3,       // the level-complete panel opens
  LevelFail = 4,           // the level-failed panel opens
  GamePlayToMainMenu = 5,  // the main menu opens after a level
};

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

// "the Pause interstitial", for log lines.
inline const char* PlacementName(WhichAdPlacementCall p) {
  switch (p) {
    case WhichAdPlacementCall::MainMenuToLevel:
      return "the MainMenuToLevel interstitial";
    case WhichAdPlacementCall::LevelToLoading:
      return "the LevelToLoading interstitial";
    case WhichAdPlacementCall::Pause:
      return "the Pause interstitial";
    case WhichAdPlacementCall::LevelComplete:
      return "the LevelComplete interstitial";
    case WhichAdPlacementCall::LevelFail:
      return "the LevelFail interstitial";
    case WhichAdPlacementCall::GamePlayToMainMenu:
      return "the GamePlayToMainMenu interstitial";
  }
  return "an interstitial";
}

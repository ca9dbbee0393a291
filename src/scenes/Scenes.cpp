/*
 * Ties each of the game's five scene names to the function that builds that scene. Nothing is
 * built here; the engine is only given the pairs, so a new scene needs its own line.
 */
#include "scenes/Scenes.h"

#include "core/SceneNames.h"
#include "platform/engine/Engine.h"
#include "scenes/GameplayScene.h"
#include "scenes/LevelSelectionScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/WeaponSelectionScene.h"

void RegisterGameScenes(dl::Engine& engine) {
  engine.RegisterScene(scenes::kLoading, BuildLoadingScene);
  engine.RegisterScene(scenes::kMainMenu, BuildMainMenuScene);
  engine.RegisterScene(scenes::kWeaponSelection, BuildWeaponSelectionScene);
  engine.RegisterScene(scenes::kLevelSelection, BuildLevelSelectionScene);
  engine.RegisterScene(scenes::kGameplay, BuildGameplayScene);
}

#pragma once
// The build's scenes, loaded one at a time by name.
namespace scenes {
inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kWeaponSelection = "WeaponSelection";
inline constexpr const char* kLevelSelection = "LevelSelection";
// The level scene. Restart, next level and the rewarded-video routing all use this one name.
inline constexpr const char* kGameplay = "GameplayZ";
}  // namespace scenes

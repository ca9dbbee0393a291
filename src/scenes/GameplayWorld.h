#pragma once
// The level scene's place, built from the level's data: ground, streets, buildings, cover and
// decor with their colliders, the boundary, the waypoints, the key light with its curve, the sky
// and fog, and the navigation geometry the enemies walk on.
#include "platform/nav/NavMeshBuilder.h"
#include "scenes/LevelData.h"

namespace dl {
class Engine;
class GameObject;
}  // namespace dl

namespace gameplay {

// Everything solid and visible of the level, under `root`.
void BuildLevelWorld(dl::Engine& engine, const leveldata::Level& level, dl::GameObject* root);
// The sky, ambient light and fog, and the key light driven along its curve.
void BuildAtmosphere(dl::Engine& engine, const leveldata::Level& level);
// The walkable ground and the solids that cut it, from the same data the world is built from.
dl::NavGeometry LevelNavGeometry(const leveldata::Level& level);
// Agents of the size the level's enemies have.
dl::NavMeshSettings LevelNavSettings();

}  // namespace gameplay

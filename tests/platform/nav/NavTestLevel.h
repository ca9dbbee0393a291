#pragma once
// Small levels shared by the navigation tests.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/nav/NavMeshBuilder.h"

namespace navtest {

// A 40 x 40 m floor centred on the origin with a 2 m thick wall across x = 0 from z = -10 to
// z = 10; the way round is past either end of the wall.
inline dl::NavGeometry WallLevel() {
  dl::NavGeometry g;
  g.AddGround({0, 0, 0}, {40, 40});
  g.AddObstacle({0, 1, 0}, {1, 1, 10});
  return g;
}
constexpr float kWallHalfX = 1.0f;
constexpr float kWallHalfZ = 10.0f;

// Within `margin` of the wall's footprint (or inside it).
inline bool InsideWall(const glm::vec3& p, float margin = 0.0f) {
  const float dx = std::max(std::abs(p.x) - kWallHalfX, 0.0f);
  const float dz = std::max(std::abs(p.z) - kWallHalfZ, 0.0f);
  return dx * dx + dz * dz < margin * margin || (dx == 0.0f && dz == 0.0f);
}

// The wall level plus a 6 x 6 m island floating 5 m off the floor's +x edge.
inline dl::NavGeometry IslandLevel() {
  dl::NavGeometry g = WallLevel();
  g.AddGround({28, 0, 0}, {6, 6});
  return g;
}

}  // namespace navtest

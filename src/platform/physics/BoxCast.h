#pragma once
// Exact casts against a box in its own frame (centred at the origin, axis-aligned), for the
// queries against static boxes: the levels are built of them, and Bullet's general convex sweep
// (iterated closest-point searches) is most of what the player's body costs to move.
//
// A sphere of radius r swept against a box is a ray against the box grown by r with rounded
// edges; an upright capsule against a box with an upright axis is the same with that axis
// lengthened by the capsule's half segment. Bullet rounds a box's edges by its margin too, and
// the casts match that shape.
#include <glm/glm.hpp>

namespace dl::physics {

struct BoxCastHit {
  float fraction = 1.0f;    // along the ray's whole length
  glm::vec3 normal{0.0f};   // unit, out of the box
  glm::vec3 surface{0.0f};  // the point met on the rounded box's core (add normal * rounding)
};

// Where the ray `origin + t * delta` (t in [0, 1]) first meets the box of half extents `core`
// with edges rounded by `rounding` (0: sharp). A ray that starts inside it, or (rounded) closer
// to it than `touching`, does not meet it, as Bullet's casts ignore what they start in; a ray
// from a sharp box's surface into it meets it at 0.
bool CastRoundedBox(const glm::vec3& core, float rounding, const glm::vec3& origin, const glm::vec3& delta,
                    float touching, BoxCastHit& hit);

}  // namespace dl::physics

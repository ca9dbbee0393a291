/*
 * Scales the capsule's length by its own axis and its radius by the larger of the other two, then
 * picks the Bullet shape for that axis.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Assert.h"

namespace dl {

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale) const {
  DL_ASSERT(direction >= 0 && direction <= 2, "a capsule's direction is 0 (X), 1 (Y) or 2 (Z)");
  const glm::vec3 s = glm::abs(scale);
  const int a = direction, b = (direction + 1) % 3, c = (direction + 2) % 3;
  const float r = std::max(std::abs(radius) * std::max(s[b], s[c]), 0.001f);
  const float h = std::abs(height) * s[a];
  // Along Y, height 2, radius 0.5 and scale (1, 3, 2) give r = 1, h = 6 and a cylinder of 4.
  const float cylinder = std::max(h - 2.0f * r, 0.0f);  // Bullet's height leaves out the caps
  switch (direction) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

}  // namespace dl

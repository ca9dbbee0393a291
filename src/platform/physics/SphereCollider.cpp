/*
 * Builds the Bullet sphere from the radius and the given scale, ignoring the sign of either.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

namespace dl {

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale) const {
  const glm::vec3 s = glm::abs(scale);
  // Radius 0.5 at scale (1, -3, 2) gives 1.5; the 0.001 floor covers a zero radius or scale.
  const float r = std::max(std::abs(radius) * std::max(s.x, std::max(s.y, s.z)), 0.001f);
  return std::make_unique<btSphereShape>(r);
}

}  // namespace dl

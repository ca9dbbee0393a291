#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"

namespace dl {

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
  // A flat box still needs some thickness for contacts to resolve.
  const glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(0.005f));
  auto shape = std::make_unique<btBoxShape>(physics::ToBt(half));
  // Bullet keeps its margin inside the box's half extents; keep it below the thinnest side.
  shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
  return shape;
}

}  // namespace dl

#pragma once
// A capsule collider: `height` is the full length including both end caps, along the object's
// X, Y or Z axis (`direction` 0, 1 or 2). A height below twice the radius gives a sphere.
#include "platform/physics/Collider.h"

namespace dl {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
  glm::vec4 ShapeParams() const override { return {radius, height, static_cast<float>(direction), 0.0f}; }
};

}  // namespace dl

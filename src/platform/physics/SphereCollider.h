#pragma once
// A sphere collider. Under a non-uniform scale the largest axis sets the radius.
#include "platform/physics/Collider.h"

namespace dl {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
  glm::vec4 ShapeParams() const override { return {radius, 0.0f, 0.0f, 0.0f}; }
};

}  // namespace dl

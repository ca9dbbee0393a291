#pragma once
// A box collider: `size` is the full edge length along each of the object's axes.
#include "platform/physics/Collider.h"

namespace dl {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
  glm::vec4 ShapeParams() const override { return {size, 0.0f}; }
};

}  // namespace dl

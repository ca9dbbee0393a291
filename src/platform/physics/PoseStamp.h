#pragma once
// What a transform's world pose was worked out from: its own and every parent's local fields.
// While they read the same, the pose is the same, and the step skips the matrix products that
// would find it again (most colliders of a level never move). Physics-internal.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Transform.h"

namespace dl::physics {

class PoseStamp {
 public:
  // True when `t`, its parents and `extra` (a collider's centre) are exactly as last taken.
  bool Same(const Transform& t, const glm::vec3& extra = glm::vec3(0.0f)) const {
    if (links_.empty() || extra != extra_) return false;
    size_t i = 0;
    for (const Transform* p = &t; p; p = p->parent(), ++i) {
      if (i == links_.size()) return false;
      const Link& l = links_[i];
      if (l.transform != p || l.position != p->localPosition || l.rotation != p->localRotation ||
          l.scale != p->localScale)
        return false;
    }
    return i == links_.size();
  }
  void Take(const Transform& t, const glm::vec3& extra = glm::vec3(0.0f)) {
    links_.clear();
    extra_ = extra;
    for (const Transform* p = &t; p; p = p->parent())
      links_.push_back({p, p->localPosition, p->localRotation, p->localScale});
  }
  void Clear() { links_.clear(); }

 private:
  struct Link {
    const Transform* transform;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  std::vector<Link> links_;
  glm::vec3 extra_{0.0f};
};

}  // namespace dl::physics

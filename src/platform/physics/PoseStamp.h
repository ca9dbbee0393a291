#pragma once
// What a transform's world pose was worked out from: its own and every parent's local fields.
// While they read the same, the pose is the same, and the step skips the matrix products that
// would find it again (most colliders of a level never move). Physics-internal.
#include <cstring>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Transform.h"

namespace dl::physics {

class PoseStamp {
 public:
  // True when `t`, its parents and `extra` (a collider's centre) are exactly as last taken.
  // Compared bit for bit, which costs a fraction of the float compares run for hundreds of
  // colliders each step: a zero whose sign flipped reads as moved (the step then finds the same
  // pose and sends nothing), a NaN kept reads as unmoved (no pose with a NaN is ever sent).
  bool Same(const Transform& t, const glm::vec3& extra = glm::vec3(0.0f)) const {
    if (count_ == 0 || !SameBits(extra, extra_)) return false;
    const Link* links = data();
    size_t i = 0;
    for (const Transform* p = &t; p; p = p->parent(), ++i) {
      if (i == count_) return false;
      const Link& l = links[i];
      if (l.transform != p || !SameBits(l.position, p->localPosition) ||
          !SameBits(l.rotation, p->localRotation) || !SameBits(l.scale, p->localScale))
        return false;
    }
    return i == count_;
  }
  void Take(const Transform& t, const glm::vec3& extra = glm::vec3(0.0f)) {
    extra_ = extra;
    size_t depth = 0;
    for (const Transform* p = &t; p; p = p->parent()) ++depth;
    deep_.clear();
    if (depth > kNear) deep_.resize(depth);
    count_ = depth;
    Link* out = data();
    for (const Transform* p = &t; p; p = p->parent())
      *out++ = {p, p->localPosition, p->localRotation, p->localScale};
  }
  void Clear() {
    count_ = 0;
    deep_.clear();
  }

 private:
  template <typename T>
  static bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }

  struct Link {
    const Transform* transform;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  // Most chains are short (a level's box under its root): kept in place, the step reads them
  // with the collider instead of chasing a separate block for each of hundreds of colliders.
  static constexpr size_t kNear = 3;
  Link* data() { return count_ <= kNear ? near_ : deep_.data(); }
  const Link* data() const { return count_ <= kNear ? near_ : deep_.data(); }

  Link near_[kNear];
  std::vector<Link> deep_;
  size_t count_ = 0;
  glm::vec3 extra_{0.0f};
};

}  // namespace dl::physics

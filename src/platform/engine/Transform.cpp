/*
 * Converts a scene object's local position, rotation and scale to world space and back by walking
 * up its parents. World values are not cached: they are worked out on demand through the parent
 * chain, so a changed local field shows at the next read, in children too, and a read costs more
 * the deeper the object sits. The world setters store only local fields, found by undoing the
 * parent's pose; without a parent, local and world are the same.
 */
#include "platform/engine/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace dl {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

glm::mat4 Transform::WorldMatrix() const {
  const Transform* p = parent();
  return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? glm::vec3(p->WorldMatrix() * glm::vec4(localPosition, 1.0f)) : localPosition;
}

// Needs a parent matrix that can be inverted, so no zero scale above this object. With an
// unrotated parent at x = 10 scaled by 2, world x = 14 is stored as local x = 2.
void Transform::SetPosition(const glm::vec3& world) {
  const Transform* p = parent();
  localPosition = p ? glm::vec3(glm::inverse(p->WorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
  const Transform* p = parent();
  localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

void Transform::SetPose(const glm::vec3& worldPosition, const glm::quat& worldRotation,
                        glm::vec3& readPosition, glm::quat& readRotation) {
  const Transform* p = parent();
  if (!p) {
    localPosition = readPosition = worldPosition;
    localRotation = readRotation = worldRotation;
    return;
  }
  // The same products as the four calls make; this object's own fields feed none of the parent's.
  const glm::mat4 parentMatrix = p->WorldMatrix();
  const glm::quat parentRotation = p->rotation();
  localPosition = glm::vec3(glm::inverse(parentMatrix) * glm::vec4(worldPosition, 1.0f));
  localRotation = glm::inverse(parentRotation) * worldRotation;
  // Read back through the stored local values, not copied from the arguments, because the trip
  // through the inverse can round differently.
  readPosition = glm::vec3(parentMatrix * glm::vec4(localPosition, 1.0f));
  readRotation = parentRotation * localRotation;
}

// Multiplies scales axis by axis and ignores rotations, so it is only approximate when a rotated
// child sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale : localScale;
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
  // Multiplying on the right turns about the object's own axes; on the left it would turn about
  // the parent's.
  localRotation = localRotation * glm::quat(glm::radians(eulerDegrees));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& upDir) {
  glm::vec3 dir = worldTarget - position();
  if (glm::length(dir) < 1e-6f) return;
  // quatLookAt looks down -Z; our forward is +Z.
  SetRotation(glm::quatLookAt(-glm::normalize(dir), upDir));
}

glm::vec3 Transform::forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace dl

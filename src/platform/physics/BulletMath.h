/*
 * Values are copied component by component, with no change of axes, handedness or scale.
 */
#pragma once
// Conversions between the engine's glm types and Bullet's. Physics-internal.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dl::physics {

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  // glm's constructor takes w first, Bullet's takes it last; mixing them up still compiles but
  // gives a wrong rotation.
  return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

}  // namespace dl::physics

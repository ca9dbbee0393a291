// Ray and sphere casts of PhysicsWorld.
#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBullet.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dl {

using physics::ToBt;
using physics::ToGlm;

namespace {

// The part of a body's shape a hit landed on (Bullet reports a compound's child as its
// "triangle index").
int ChildOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
  if (!info || !o->getCollisionShape()->isCompound()) return -1;
  return info->m_triangleIndex;
}

bool Prepare(const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& length) {
  const float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance > 0.0f)) return false;  // also refuses NaN
  dir = direction / len;
  length = std::min(maxDistance, PhysicsWorld::kMaxCastDistance);
  return true;
}

// A Bullet result callback that only considers colliders on the mask's layers, and triggers when
// asked; the three queries below differ only in what they keep of a hit.
using QueryFilter = bool (*)(const btCollisionObject*, uint32_t layerMask, QueryTriggers);

template <class Base>
struct Filtered : Base {
  Filtered(const btVector3& from, const btVector3& to, uint32_t m, QueryTriggers t, QueryFilter f)
      : Base(from, to), mask(m), triggers(t), accepts(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  uint32_t mask;
  QueryTriggers triggers;
  QueryFilter accepts;
};

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& hit, QueryTriggers triggers) const {
  if (castObserver) castObserver({origin, direction, maxDistance, 0.0f, layerMask, false});
  glm::vec3 dir;
  float length;
  if (!Prepare(direction, maxDistance, dir, length)) return false;
  struct Closest : Filtered<btCollisionWorld::ClosestRayResultCallback> {
    using Filtered::Filtered;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      child = ChildOf(r.m_collisionObject, r.m_localShapeInfo);
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    int child = -1;
  };
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  Closest cb(from, to, layerMask, triggers, &AcceptsQuery);
  bt_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  Fill(hit, cb.m_collisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
       cb.m_closestHitFraction * length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) const {
  if (castObserver) castObserver({origin, direction, maxDistance, 0.0f, layerMask, true});
  std::vector<RaycastHit> hits;
  glm::vec3 dir;
  float length;
  if (!Prepare(direction, maxDistance, dir, length)) return hits;
  struct All : Filtered<btCollisionWorld::AllHitsRayResultCallback> {
    using Filtered::Filtered;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      children.push_back(ChildOf(r.m_collisionObject, r.m_localShapeInfo));
      return AllHitsRayResultCallback::addSingleResult(r, normalInWorld);
    }
    std::vector<int> children;
  };
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  All cb(from, to, layerMask, triggers, &AcceptsQuery);
  bt_->world.rayTest(from, to, cb);
  hits.resize(static_cast<size_t>(cb.m_collisionObjects.size()));
  for (int i = 0; i < cb.m_collisionObjects.size(); ++i)
    Fill(hits[i], cb.m_collisionObjects[i], cb.children[i], cb.m_hitPointWorld[i], cb.m_hitNormalWorld[i],
         cb.m_hitFractions[i] * length);
  std::stable_sort(hits.begin(), hits.end(),
                   [](const auto& a, const auto& b) { return a.distance < b.distance; });
  return hits;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              float maxDistance, uint32_t layerMask, RaycastHit& hit,
                              QueryTriggers triggers) const {
  if (castObserver) castObserver({origin, direction, maxDistance, radius, layerMask, false});
  if (!(radius > 0.0f)) return false;
  btSphereShape sphere(radius);
  return ConvexCast(sphere, origin, direction, maxDistance, layerMask, hit, triggers);
}

bool PhysicsWorld::CapsuleCast(const glm::vec3& center, float radius, float halfSegment,
                               const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                               RaycastHit& hit, QueryTriggers triggers) const {
  if (castObserver) castObserver({center, direction, maxDistance, radius, layerMask, false, halfSegment});
  if (!(radius > 0.0f) || !(halfSegment >= 0.0f)) return false;
  btCapsuleShape capsule(radius, 2.0f * halfSegment);
  return ConvexCast(capsule, center, direction, maxDistance, layerMask, hit, triggers);
}

bool PhysicsWorld::ConvexCast(const btConvexShape& shape, const glm::vec3& origin, const glm::vec3& direction,
                              float maxDistance, uint32_t layerMask, RaycastHit& hit,
                              QueryTriggers triggers) const {
  glm::vec3 dir;
  float length;
  if (!Prepare(direction, maxDistance, dir, length)) return false;
  struct Closest : Filtered<btCollisionWorld::ClosestConvexResultCallback> {
    using Filtered::Filtered;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      // A sweep that starts inside a collider reports it at once; that one is not ahead of us.
      if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
      child = ChildOf(r.m_hitCollisionObject, r.m_localShapeInfo);
      return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    int child = -1;
  };
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  Closest cb(from, to, layerMask, triggers, &AcceptsQuery);
  const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
  bt_->world.convexSweepTest(&shape, start, end, cb);
  if (!cb.hasHit()) return false;
  Fill(hit, cb.m_hitCollisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
       cb.m_closestHitFraction * length);
  return true;
}

void PhysicsWorld::Fill(RaycastHit& hit, const btCollisionObject* o, int child, const btVector3& point,
                        const btVector3& normal, float distance) {
  Collider* c = ColliderOf(o, child);
  hit.point = ToGlm(point);
  const float n = normal.length();
  hit.normal = n > 0.0f ? ToGlm(normal / n) : glm::vec3(0.0f);
  hit.distance = distance;
  hit.collider = c;
  hit.rigidbody = c ? c->attachedRigidbody() : nullptr;
  hit.gameObject = OwnerOf(o);
}

}  // namespace dl

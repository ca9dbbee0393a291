// Ray and sphere casts of PhysicsWorld.
#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCast.h"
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
  // With -1, ColliderOf falls back to the body's first part. That is the right one here, because
  // RebuildBodyShape skips the compound only for a body with a single part.
  if (!info || !o->getCollisionShape()->isCompound()) return -1;
  return info->m_triangleIndex;
}

// Turns the caller's direction into a unit vector: (0, 0, 2) with maxDistance 10 gives dir (0, 0,
// 1) and length 10. On false, dir and length stay unset, so callers must return before reading
// them.
bool Prepare(const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& length) {
  const float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance > 0.0f)) return false;  // also refuses NaN
  dir = direction / len;
  // An infinite maxDistance gets past the check above and is cut here, which keeps the cast's end
  // point from lying at infinity.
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
  // Replaces Bullet's group and mask test rather than adding to it. Bullet asks before testing the
  // shape, so a refused object neither counts as a hit nor shortens the cast.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  uint32_t mask;
  QueryTriggers triggers;
  QueryFilter accepts;
};

// Bullet's sweeps stop this close to what they meet, and ignore what they start this close to.
constexpr float kSweepTouching = 0.001f;

const btBoxShape* BoxOf(const btCollisionObject& o) {
  const btCollisionShape* s = o.getCollisionShape();
  return s->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(s) : nullptr;
}

// The broadphase walk of Bullet's own ray and sweep tests, with the boxes (what levels are built
// of) cast exactly in their own frame and every other shape handed to Bullet.
struct BroadphaseCast : btBroadphaseRayCallback {
  BroadphaseCast(const btVector3& from, const btVector3& to) : from(from), to(to) {
    const btVector3 delta = to - from;
    const btVector3 dir = delta.fuzzyZero() ? btVector3(0, 0, 0) : delta.normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = dir.dot(delta);
  }
  btVector3 from, to;
};

// A ray meets boxes, balls and capsules as sharp boxes rounded by nothing, points rounded by the
// radius and segments rounded by it, as Bullet's ray test sees them; false for other shapes.
bool RayShape(const btCollisionShape& s, glm::vec3& core, float& rounding) {
  core = glm::vec3(0.0f);
  rounding = 0.0f;
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      core = ToGlm(static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin());
      return true;
    case SPHERE_SHAPE_PROXYTYPE:
      rounding = static_cast<const btSphereShape&>(s).getRadius();
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(s);
      core[capsule.getUpAxis()] = capsule.getHalfHeight();
      rounding = capsule.getRadius();
      return true;
    }
    default:
      return false;
  }
}

// A compound whose parts are all shapes a ray is cast against here.
bool RayShapes(const btCompoundShape& c) {
  if (!(c.getLocalScaling() == btVector3(1, 1, 1))) return false;
  glm::vec3 core;
  float rounding;
  for (int i = 0; i < c.getNumChildShapes(); ++i)
    if (!RayShape(*c.getChildShape(i), core, rounding)) return false;
  return true;
}

struct RayCast : BroadphaseCast {
  RayCast(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
      : BroadphaseCast(from, to), result(result) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == 0.0f) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(o->getBroadphaseHandle())) return true;
    const btCollisionShape& shape = *o->getCollisionShape();
    const btTransform& x = o->getWorldTransform();
    glm::vec3 core;
    float rounding;
    if (RayShape(shape, core, rounding)) {
      Cast(*o, x, core, rounding, -1);
    } else if (shape.isCompound() && RayShapes(static_cast<const btCompoundShape&>(shape))) {
      const auto& c = static_cast<const btCompoundShape&>(shape);
      for (int i = 0; i < c.getNumChildShapes(); ++i) {
        RayShape(*c.getChildShape(i), core, rounding);
        Cast(*o, x * c.getChildTransform(i), core, rounding, i);
      }
    } else {
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), o, &shape, x, result);
    }
    return true;
  }
  // `part`: the compound's child, as Bullet names it in a hit; -1 for a shape of its own.
  void Cast(const btCollisionObject& o, const btTransform& x, const glm::vec3& core, float rounding,
            int part) {
    physics::BoxCastHit hit;
    if (!physics::CastRoundedBox(core, rounding, ToGlm(x.invXform(from)), ToGlm((to - from) * x.getBasis()),
                                 0.0f, hit) ||
        !(hit.fraction < result.m_closestHitFraction))
      return;
    btCollisionWorld::LocalShapeInfo info{-1, part};
    btCollisionWorld::LocalRayResult r(&o, part >= 0 ? &info : nullptr, x.getBasis() * ToBt(hit.normal),
                                       hit.fraction);
    result.addSingleResult(r, true);
  }
  btCollisionWorld::RayResultCallback& result;
};

// A sphere (halfSegment 0) or an upright capsule, unturned.
struct Sweep : BroadphaseCast {
  Sweep(const btConvexShape& shape, float radius, float halfSegment, const btVector3& from,
        const btVector3& to, btCollisionWorld::ConvexResultCallback& result)
      : BroadphaseCast(from, to), shape(shape), radius(radius), halfSegment(halfSegment), result(result) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == 0.0f) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(o->getBroadphaseHandle())) return true;
    const btBoxShape* box = BoxOf(*o);
    if (!box || !Exact(*box, *o))
      btCollisionWorld::objectQuerySingle(&shape, btTransform(btQuaternion::getIdentity(), from),
                                          btTransform(btQuaternion::getIdentity(), to), o,
                                          o->getCollisionShape(), o->getWorldTransform(), result, 0.0f);
    return true;
  }
  // False when the box is turned so that the capsule does not stand along one of its axes.
  bool Exact(const btBoxShape& box, const btCollisionObject& o) {
    const btTransform& x = o.getWorldTransform();
    const btMatrix3x3& basis = x.getBasis();
    const glm::vec3 boxCore = ToGlm(box.getHalfExtentsWithoutMargin());
    glm::vec3 core = boxCore;
    if (halfSegment > 0.0f) {
      const btVector3 up = basis.getRow(1);  // the world's up in the box's frame
      int k = 0;
      while (k < 3 && std::abs(up[k]) < 1.0f - 1e-6f) ++k;
      if (k == 3) return false;
      core[k] += halfSegment;
    }
    // Bullet rounds the box's core by its margin and the sweep adds the ball's radius to that.
    const float margin = box.getMargin();
    physics::BoxCastHit hit;
    if (physics::CastRoundedBox(core, radius + margin, ToGlm(x.invXform(from)), ToGlm((to - from) * basis),
                                kSweepTouching, hit) &&
        hit.fraction < result.m_closestHitFraction) {
      // Met on the lengthened box: the box itself is met at the same place, no further along
      // the axis than it reaches.
      hit.surface = glm::clamp(hit.surface, -boxCore, boxCore);
      btVector3 normal = basis * ToBt(hit.normal), point = x(ToBt(hit.surface + hit.normal * margin));
      btCollisionWorld::LocalConvexResult r(&o, nullptr, normal, point, hit.fraction);
      result.addSingleResult(r, true);
    }
    return true;
  }
  const btConvexShape& shape;
  float radius, halfSegment;
  btCollisionWorld::ConvexResultCallback& result;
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
  RayCast cast(from, to, cb);
  bt_->world.getBroadphase()->rayTest(from, to, cast);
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
  RayCast cast(from, to, cb);
  bt_->world.getBroadphase()->rayTest(from, to, cast);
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
  return ConvexCast(sphere, radius, 0.0f, origin, direction, maxDistance, layerMask, hit, triggers);
}

bool PhysicsWorld::CapsuleCast(const glm::vec3& center, float radius, float halfSegment,
                               const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                               RaycastHit& hit, QueryTriggers triggers) const {
  if (castObserver) castObserver({center, direction, maxDistance, radius, layerMask, false, halfSegment});
  if (!(radius > 0.0f) || !(halfSegment >= 0.0f)) return false;
  btCapsuleShape capsule(radius, 2.0f * halfSegment);
  return ConvexCast(capsule, radius, halfSegment, center, direction, maxDistance, layerMask, hit, triggers);
}

bool PhysicsWorld::ConvexCast(const btConvexShape& shape, float radius, float halfSegment,
                              const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              uint32_t layerMask, RaycastHit& hit, QueryTriggers triggers) const {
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
  // The shape's box, unturned, as Bullet's own sweep finds it; it never turns on the way.
  btVector3 boxMin, boxMax;
  shape.getAabb(btTransform::getIdentity(), boxMin, boxMax);
  Sweep sweep(shape, radius, halfSegment, from, to, cb);
  bt_->world.getBroadphase()->rayTest(from, to, sweep, boxMin, boxMax);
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
  // A normal of zero length stays zero instead of being divided by zero.
  hit.normal = n > 0.0f ? ToGlm(normal / n) : glm::vec3(0.0f);
  hit.distance = distance;
  hit.collider = c;
  hit.rigidbody = c ? c->attachedRigidbody() : nullptr;
  hit.gameObject = OwnerOf(o);
}

}  // namespace dl

// The world's ray, sphere and capsule casts meet boxes exactly, in the boxes' own frame: they must
// find what Bullet's own (iterative) casts find against the same box, margin and rounding
// included, for boxes standing straight, turned about the up axis, laid on their side and tilted.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/component_wise.hpp>

#include "PhysicsFixture.h"
#include "platform/physics/BoxCast.h"

namespace {

using dl::RaycastHit;

struct Reference {
  bool hit = false;
  float distance = 0.0f;
  glm::vec3 normal{0.0f}, point{0.0f};
};

glm::vec3 V(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btVector3 B(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}

// Bullet's own cast of `shape` (null: a ray) against one box, as its collision world does it.
Reference BulletCast(const btCollisionObject& box, const btConvexShape* shape, const glm::vec3& from,
                     const glm::vec3& dir, float length) {
  const btVector3 a = B(from), b = B(from + dir * length);
  const btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
  Reference r;
  if (!shape) {
    btCollisionWorld::ClosestRayResultCallback cb(a, b);
    btCollisionWorld::rayTestSingle(ta, tb, const_cast<btCollisionObject*>(&box), box.getCollisionShape(),
                                    box.getWorldTransform(), cb);
    if (!cb.hasHit()) return r;
    r = {true, cb.m_closestHitFraction * length, V(cb.m_hitNormalWorld.normalized()), V(cb.m_hitPointWorld)};
    return r;
  }
  struct Closest : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& c, bool inWorld) override {
      if (c.m_hitFraction <= 0.0f) return m_closestHitFraction;  // started inside: as the world does
      return ClosestConvexResultCallback::addSingleResult(c, inWorld);
    }
  } cb(a, b);
  btCollisionWorld::objectQuerySingle(shape, ta, tb, const_cast<btCollisionObject*>(&box),
                                      box.getCollisionShape(), box.getWorldTransform(), cb, 0.0f);
  if (!cb.hasHit()) return r;
  r = {true, cb.m_closestHitFraction * length, V(cb.m_hitNormalWorld.normalized()), V(cb.m_hitPointWorld)};
  return r;
}

class BoxCastTest : public dltest::PhysicsTest {};

TEST_F(BoxCastTest, CastsAgainstBoxesFindWhatBulletFinds) {
  struct BoxCase {
    const char* what;
    glm::vec3 size;
    glm::quat rotation;
  };
  const glm::vec3 x(1, 0, 0), y(0, 1, 0);
  const BoxCase boxes[] = {
      {"straight", {2, 1, 3}, glm::quat(1, 0, 0, 0)},
      {"turned about up", {1, 2, 0.5f}, glm::angleAxis(glm::radians(30.0f), y)},
      {"on its side", {3, 0.4f, 1}, glm::angleAxis(glm::radians(90.0f), x)},
      {"tilted", {1, 1, 1}, glm::angleAxis(glm::radians(10.0f), y) * glm::angleAxis(glm::radians(25.0f), x)},
      {"thin (small margin)", {0.06f, 1.5f, 1.5f}, glm::angleAxis(glm::radians(-45.0f), y)},
  };
  struct CastCase {
    const char* what;
    float radius, halfSegment;  // radius 0: a ray
  };
  const CastCase casts[] = {{"ray", 0, 0}, {"sphere", 0.3f, 0}, {"capsule", 0.3f, 0.6f}};

  const glm::vec3 centre(1, 2, -3);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const auto random = [&] { return glm::vec3(unit(rng), unit(rng), unit(rng)); };
  for (const BoxCase& bc : boxes) {
    SCOPED_TRACE(bc.what);
    auto* o = Box(bc.what, centre, bc.size);
    o->transform().localRotation = bc.rotation;
    physics().SyncTransforms();
    // The same box as bare Bullet holds it, margin as the collider sets it.
    const glm::vec3 half = bc.size * 0.5f;
    btBoxShape shape(B(half));
    shape.setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    btCollisionObject ref;
    ref.setCollisionShape(&shape);
    ref.setWorldTransform(
        btTransform(btQuaternion(bc.rotation.x, bc.rotation.y, bc.rotation.z, bc.rotation.w), B(centre)));
    for (const CastCase& cc : casts) {
      SCOPED_TRACE(cc.what);
      btSphereShape ball(cc.radius);
      btCapsuleShape capsule(cc.radius, 2.0f * cc.halfSegment);
      const btConvexShape* cast = cc.radius == 0.0f       ? nullptr
                                  : cc.halfSegment > 0.0f ? static_cast<btConvexShape*>(&capsule)
                                                          : &ball;
      int hits = 0;
      for (int i = 0; i < 300; ++i) {
        const glm::vec3 from = centre + glm::normalize(random()) * 3.5f;
        // Aimed at the box and just past its sides: hits, misses and grazes.
        const glm::vec3 dir = glm::normalize(centre + bc.rotation * (random() * half * 1.3f) - from);
        const float length = 3.0f + 2.0f * unit(rng);
        RaycastHit got;
        const bool hit = cc.radius == 0.0f ? physics().Raycast(from, dir, length, ~0u, got)
                         : cc.halfSegment > 0.0f
                             ? physics().CapsuleCast(from, cc.radius, cc.halfSegment, dir, length, ~0u, got)
                             : physics().SphereCast(from, cc.radius, dir, length, ~0u, got);
        SCOPED_TRACE(testing::Message() << "cast " << i);
        if (!cast) {
          // Bullet's own ray test iterates to within a centimetre; the box is plain enough to
          // check the ray against directly: nothing of it inside the box before the hit, and the
          // hit on the surface.
          const auto inside = [&](float t) {
            const glm::vec3 p = glm::inverse(bc.rotation) * (from + dir * t - centre);
            return glm::all(glm::lessThan(glm::abs(p), half - 1e-4f));
          };
          const float end = hit ? got.distance : length;
          bool entered = false;
          for (int k = 0; k <= 400 && !entered; ++k) entered = inside(end * k / 400.0f - 1e-3f);
          EXPECT_FALSE(entered) << (hit ? "passed into the box before the hit"
                                        : "missed a box it passes through");
          if (!hit) continue;
          ++hits;
          const glm::vec3 p = glm::inverse(bc.rotation) * (got.point - centre);
          EXPECT_NEAR(glm::compMax(glm::abs(p) / half), 1.0f, 1e-4f) << "on the surface";
          EXPECT_LT(glm::dot(got.normal, dir), 0.0f);
          EXPECT_EQ(got.gameObject, o);
          continue;
        }
        const Reference want = BulletCast(ref, cast, from, dir, length);
        const float facing = std::abs(glm::dot(hit ? got.normal : want.normal, dir));
        if (hit != want.hit) {
          // Only a graze may come out either way.
          EXPECT_LT(facing, 0.2f) << (hit ? "hit where Bullet misses" : "missed");
          continue;
        }
        if (!hit) continue;
        ++hits;
        // Bullet stops its iteration within a millimetre of the surface, measured along the normal.
        EXPECT_NEAR(got.distance, want.distance, 0.002f / std::max(facing, 0.05f));
        EXPECT_GT(glm::dot(got.normal, want.normal), 0.98f);
        const float margin = shape.getMargin();
        const glm::vec3 lp = glm::inverse(bc.rotation) * (got.point - centre);
        EXPECT_NEAR(glm::length(lp - glm::clamp(lp, margin - half, half - margin)), margin, 1e-3f)
            << "on the box's (rounded) surface";
        // A capsule meets an edge or a face along a line: the point on it is either's choice.
        if (cc.halfSegment == 0.0f) {
          EXPECT_LT(glm::distance(got.point, want.point), 0.002f / std::max(facing, 0.05f));
        }
        EXPECT_EQ(got.gameObject, o);
      }
      EXPECT_GT(hits, 60) << "the casts must mostly meet the box";
    }
    engine.Destroy(o);
    Frames(1);
  }
}

// The cases a level meets most, worked by hand: a ball rolled along a floor it rests on, one
// started inside, a ray from inside, and a square hit on an edge's rounding.
TEST(BoxCast, EdgeCasesWorkedByHand) {
  using dl::physics::BoxCastHit;
  using dl::physics::CastRoundedBox;
  const glm::vec3 core(1, 1, 1);
  BoxCastHit hit;
  EXPECT_FALSE(CastRoundedBox(core, 0.5f, {-3, 1.52f, 0}, {6, 0, 0}, 0.001f, hit)) << "along the top, clear";
  EXPECT_FALSE(CastRoundedBox(core, 0.5f, {0, 1.2f, 0}, {0, 5, 0}, 0.001f, hit)) << "starts inside";
  EXPECT_FALSE(CastRoundedBox(core, 0.0f, {0, 0, 0}, {5, 0, 0}, 0.0f, hit)) << "ray from inside";
  ASSERT_TRUE(CastRoundedBox(core, 0.5f, {-3, 0, 0}, {4, 0, 0}, 0.001f, hit));
  EXPECT_NEAR(hit.fraction, 0.375f, 1e-6f);
  EXPECT_EQ(hit.normal, glm::vec3(-1, 0, 0));
  // Straight down at a point past the edge: met on the edge's rounding, 45 degrees out.
  const float off = 1.0f + 0.5f / std::sqrt(2.0f);
  ASSERT_TRUE(CastRoundedBox(core, 0.5f, {off, 4, 0}, {0, -4, 0}, 0.001f, hit));
  EXPECT_NEAR(hit.fraction, (4.0f - off) / 4.0f, 1e-5f);
  EXPECT_NEAR(hit.normal.x, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(hit.normal.y, std::sqrt(0.5f), 1e-5f);
  // Towards a corner along the diagonal: met on the corner's ball.
  ASSERT_TRUE(CastRoundedBox(core, 0.5f, {4, 4, 4}, {-4, -4, -4}, 0.001f, hit));
  EXPECT_NEAR(glm::length(hit.normal - glm::normalize(glm::vec3(1))), 0.0f, 1e-5f);
  EXPECT_NEAR(hit.fraction, (std::sqrt(48.0f) - std::sqrt(3.0f) - 0.5f) / std::sqrt(48.0f), 1e-5f);
}

}  // namespace

namespace {

float SegmentDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::distance(p, a + t * ab);
}

// Rays meet balls, capsules and the parts of a body of several colliders (a figure's head, trunk
// and arm) exactly where they are, and name the part they meet.
TEST_F(BoxCastTest, RaysMeetBallsCapsulesAndTheRightPartOfABody) {
  struct Part {
    dl::Collider* collider;
    std::function<float(const glm::vec3&)> outside;  // signed distance from the surface
  };
  std::vector<Part> parts;
  const glm::quat yaw = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0));
  auto* figure = engine.CreateObject("figure");
  figure->transform().localPosition = {0, 1, 0};
  figure->transform().localRotation = yaw;
  auto* head = figure->AddComponent<dl::SphereCollider>();
  head->center = {0, 0.8f, 0};
  head->radius = 0.25f;
  auto* trunk = figure->AddComponent<dl::CapsuleCollider>();
  trunk->radius = 0.3f;
  trunk->height = 1.2f;
  auto* arm = figure->AddComponent<dl::BoxCollider>();
  arm->center = {0.5f, 0, 0};
  arm->size = {0.2f, 0.6f, 0.2f};
  figure->AddComponent<dl::Rigidbody>()->SetKinematic(true);
  const glm::vec3 at(0, 1, 0);
  parts.push_back(
      {head, [=](const glm::vec3& p) { return glm::distance(p, at + glm::vec3(0, 0.8f, 0)) - 0.25f; }});
  parts.push_back({trunk, [=](const glm::vec3& p) {
                     return SegmentDistance(p, at - glm::vec3(0, 0.3f, 0), at + glm::vec3(0, 0.3f, 0)) - 0.3f;
                   }});
  parts.push_back({arm, [=](const glm::vec3& p) {
                     const glm::vec3 q = glm::abs(glm::inverse(yaw) * (p - at) - glm::vec3(0.5f, 0, 0)) -
                                         glm::vec3(0.1f, 0.3f, 0.1f);
                     return glm::length(glm::max(q, 0.0f)) + std::min(glm::compMax(q), 0.0f);
                   }});
  auto* ball = Ball("ball", {2, 1, 0}, 0.4f, false);
  parts.push_back({ball->GetComponent<dl::SphereCollider>(),
                   [](const glm::vec3& p) { return glm::distance(p, glm::vec3(2, 1, 0)) - 0.4f; }});
  auto* bar = engine.CreateObject("bar");
  bar->transform().localPosition = {-2, 1, 0};
  auto* barShape = bar->AddComponent<dl::CapsuleCollider>();
  barShape->direction = 0;  // lying along X
  barShape->radius = 0.2f;
  barShape->height = 1.4f;
  parts.push_back({barShape, [](const glm::vec3& p) {
                     return SegmentDistance(p, glm::vec3(-2.5f, 1, 0), glm::vec3(-1.5f, 1, 0)) - 0.2f;
                   }});
  Frames(1);

  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const auto random = [&] { return glm::vec3(unit(rng), unit(rng), unit(rng)); };
  const auto nearest = [&](const glm::vec3& p) {
    const Part* best = &parts[0];
    for (const Part& part : parts)
      if (part.outside(p) < best->outside(p)) best = &part;
    return best;
  };
  int hits = 0;
  for (int i = 0; i < 600; ++i) {
    SCOPED_TRACE(testing::Message() << "ray " << i);
    const glm::vec3 target = glm::vec3(0, 1, 0) + random() * glm::vec3(2.8f, 1.2f, 0.6f);
    const glm::vec3 from = target + glm::normalize(random()) * 4.0f;
    const glm::vec3 dir = glm::normalize(target - from);
    RaycastHit got;
    const bool hit = physics().Raycast(from, dir, 6.0f, ~0u, got);
    const float end = hit ? got.distance : 6.0f;
    bool entered = false;
    for (int k = 0; k <= 600 && !entered; ++k)
      entered =
          nearest(from + dir * (end * k / 600.0f - 1e-3f))->outside(from + dir * (end * k / 600.0f - 1e-3f)) <
          -1e-4f;
    EXPECT_FALSE(entered) << (hit ? "passed into a part before the hit" : "missed a part it passes through");
    if (!hit) continue;
    ++hits;
    const Part* met = nearest(got.point);
    EXPECT_NEAR(met->outside(got.point), 0.0f, 1e-4f) << "on the surface";
    EXPECT_EQ(got.collider, met->collider) << "names the part it met";
    EXPECT_LT(glm::dot(got.normal, dir), 0.0f);
  }
  EXPECT_GT(hits, 100);
}

}  // namespace

#pragma once
// The 3D physics of a scene, kept by the engine as a system: a Bullet world stepped at a fixed
// 60 Hz on game time (so it stops at time scale 0 and repeats exactly on the fixed clock),
// layer-based collision filtering, ray and sphere casts, and trigger entry.
//
//   auto& physics = engine.GetSystem<dl::PhysicsWorld>();
//   dl::RaycastHit hit;
//   if (physics.Raycast(eye, forward, 200.0f, dl::LayerBit(13), hit)) ...
//
// Colliders, rigid bodies and joints register themselves while enabled on active objects.
// Each step: transforms of static colliders, triggers and kinematic bodies are read, the world
// advances 1/60 s, dynamic bodies write their poses back, and new trigger overlaps are sent to
// both objects through Engine::SendTriggerEnter after the frame's steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Handle.h"
#include "platform/engine/System.h"
#include "platform/physics/PhysicsTypes.h"

class btCollisionObject;
class btConvexShape;
class btVector3;

namespace dl {

class Collider;
class GameObject;
class Joint;
class Rigidbody;

class PhysicsWorld : public System {
 public:
  static constexpr float kFixedStep = 1.0f / 60.0f;
  // A long frame catches up at most this many steps; the rest of the time is dropped.
  static constexpr int kMaxStepsPerFrame = 8;
  // Casts longer than this are cut to it (single-precision Bullet loses the hit point beyond).
  static constexpr float kMaxCastDistance = 100000.0f;

  PhysicsWorld();
  ~PhysicsWorld() override;

  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);

  // Layer collision matrix: every pair of layers collides until told otherwise.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  // Two colliders pass through each other (and a trigger does not report the other) while
  // ignored. Kept while either is disabled; forgotten when either is destroyed.
  void IgnoreCollision(const Collider* a, const Collider* b, bool ignore = true);
  bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

  // Nearest hit along the ray within maxDistance on the layers of layerMask. A ray that starts
  // inside a collider does not hit that collider. A zero direction hits nothing.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
               RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Ignore) const;
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               RaycastHit& hit) const {
    return Raycast(origin, direction, maxDistance, kDefaultRaycastLayers, hit);
  }
  // Every collider the ray crosses, nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     uint32_t layerMask,
                                     QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Nearest collider the swept sphere touches. Colliders the sphere already overlaps at its
  // start are not reported.
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                  uint32_t layerMask, RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Ignore) const;

  // Nearest collider an upright capsule (its centre, radius and the half length of the segment
  // between its end spheres' centres) touches when swept; as SphereCast otherwise.
  bool CapsuleCast(const glm::vec3& center, float radius, float halfSegment, const glm::vec3& direction,
                   float maxDistance, uint32_t layerMask, RaycastHit& hit,
                   QueryTriggers triggers = QueryTriggers::Ignore) const;

  // Every cast asked of the world, as asked (a benchmark replays a frame's casts against bare
  // Bullet). Unset in the game.
  struct CastRecord {
    glm::vec3 origin, direction;
    float maxDistance, radius;  // radius 0: a ray
    uint32_t layerMask;
    bool all;                  // RaycastAll
    float halfSegment = 0.0f;  // above 0: an upright capsule of that half segment
  };
  std::function<void(const CastRecord&)> castObserver;

  // Casts see the world as of the last step. This brings it up to date with the transforms and
  // collider fields as they stand now, for a cast made right after moving or building things.
  void SyncTransforms();

  // One fixed step now, whatever the clock (benchmarks and tools). Trigger entries found are
  // sent before it returns.
  void Step(Engine& engine);
  long long stepCount() const { return stepCount_; }

  // What the world holds, for tests and diagnostics.
  size_t colliderCount() const { return colliders_.size(); }
  size_t bodyCount() const { return bodies_.size(); }
  size_t connectedJointCount() const;
  size_t bulletObjectCount() const;

  // --- System ---------------------------------------------------------------------------------
  void Update(Engine& engine) override;

  // --- Used by the components' OnEnable/OnDisable/OnDestroy and setters --------------------
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ForgetCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void ConfigureBody(Rigidbody& rb);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);

  // Decides whether two collision objects may touch (called from inside Bullet).
  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
  bool PairPossible(const btCollisionObject* a, const btCollisionObject* b) const;

 private:
  struct Bullet;

  // Collider placement.
  void PlaceStatic(Collider* c);
  void UnplaceStatic(Collider* c);
  void BuildShape(Collider* c);
  void RebuildBodyShape(Rigidbody* rb);
  void AttachToBody(Collider* c, Rigidbody* rb);
  void DetachFromBody(Collider* c);
  // `unmoved`: the collider's pose stamp reads the same as its transforms now.
  bool ShapeStale(const Collider* c, bool unmoved) const;

  // Step stages.
  void Reconcile();
  void ConnectJoints();
  void Disconnect(Joint* j);
  void PushTransforms();
  void PullTransforms();
  void FindTriggerEntries();
  void SendTriggerEntries(Engine& engine);
  void StepOnce();

  // `shape` is a ball of `radius` (halfSegment 0) or an upright capsule.
  bool ConvexCast(const btConvexShape& shape, float radius, float halfSegment, const glm::vec3& origin,
                  const glm::vec3& direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                  QueryTriggers triggers) const;

  // What a Bullet object stands for.
  static GameObject* OwnerOf(const btCollisionObject* o);
  static bool IsTriggerObject(const btCollisionObject* o);
  static bool IsEmptyBody(const btCollisionObject* o);
  // The collider a hit or contact on `o` belongs to (`child`: the part of a body's shape).
  static Collider* ColliderOf(const btCollisionObject* o, int child);
  static bool AcceptsQuery(const btCollisionObject* o, uint32_t layerMask, QueryTriggers triggers);
  static void Fill(RaycastHit& hit, const btCollisionObject* o, int child, const btVector3& point,
                   const btVector3& normal, float distance);

  std::unique_ptr<Bullet> bt_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  uint32_t layerCollides_[kLayerCount];
  std::set<std::pair<uint64_t, uint64_t>> ignored_;   // collider ids, smaller first
  std::set<std::pair<uint64_t, uint64_t>> touching_;  // trigger overlaps of the last step
  std::vector<std::pair<Handle<GameObject>, Handle<GameObject>>> entries_;  // waiting to be sent
  // PullTransforms' list, kept for its room.
  std::vector<std::pair<int, Rigidbody*>> pullOrder_;

  // Registered components: each removes itself in OnDisable, before it can be freed.
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Joint*> joints_;

  double accumulator_ = 0.0;
  long long stepCount_ = 0;
};

}  // namespace dl

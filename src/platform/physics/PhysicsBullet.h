#pragma once
// The Bullet objects behind PhysicsWorld, shared by its source files. Physics-internal.
#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld.h"

namespace dl {

class Collider;

namespace physics {
// Where a collider's shape sits in the world: its object's pose, moved by the scaled centre.
btTransform ColliderPose(const Collider& c);
}  // namespace physics

// What a Bullet collision object's user pointer holds.
enum ObjectTag : int { ColliderObject = 1, BodyObject = 2 };

struct PhysicsWorld::Bullet {
  // Layer matrix and ignored pairs are asked on every contact, so changes made while two
  // objects already touch apply at the next step.
  class Dispatcher : public btCollisionDispatcher {
   public:
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld* owner)
        : btCollisionDispatcher(config), owner_(owner) {
      setNearCallback(&Dispatcher::Near);
    }

   private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
      auto& self = static_cast<Dispatcher&>(d);
      auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
      auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
      if (!self.owner_->PairAllowed(a, b)) {
        // The pair's old contacts would keep pushing (and reporting) otherwise.
        if (pair.m_algorithm) {
          btManifoldArray manifolds;
          pair.m_algorithm->getAllContactManifolds(manifolds);
          for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
      }
      btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
    PhysicsWorld* owner_;
  };

  // Keeps pairs that can never touch (two static colliders, parts of one object) out of the
  // broadphase altogether.
  struct Filter : btOverlapFilterCallback {
    explicit Filter(PhysicsWorld* owner) : owner_(owner) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return owner_->PairPossible(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                  static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    PhysicsWorld* owner_;
  };

  explicit Bullet(PhysicsWorld* owner)
      : dispatcher(&config, owner), world(&dispatcher, &broadphase, &solver, &config), filter(owner) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet otherwise refits every static collider's bounds on every step. Static colliders
    // only move when PushTransforms places them, and it refits them there.
    world.setForceUpdateAllAabbs(false);
  }

  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  Filter filter;
};

}  // namespace dl

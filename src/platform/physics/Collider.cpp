/*
 * Passes enable, disable and destroy on to the physics world, which must have let go of the
 * collider before it is freed.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {
namespace {
uint64_t g_nextColliderId = 1;
}

Collider::Collider() : id_(g_nextColliderId++) {}

Collider::~Collider() {
  DL_ASSERT(!inWorld_, "a collider was freed while still in the physics world");
}

void Collider::OnEnable() {
  engine().GetSystem<PhysicsWorld>().AddCollider(this);
}

// Does nothing when the engine has no physics world to leave.
void Collider::OnDisable() {
  if (PhysicsWorld* w = engine().FindSystem<PhysicsWorld>()) w->RemoveCollider(this);
}

void Collider::OnDestroy() {
  if (PhysicsWorld* w = engine().FindSystem<PhysicsWorld>()) w->ForgetCollider(this);
}

}  // namespace dl

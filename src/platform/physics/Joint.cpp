/*
 * Enters and leaves the physics world with the component's activity; the constraint must be gone
 * before destruction.
 */
#include "platform/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

// Defined here, where btTypedConstraint is complete, as unique_ptr needs.
Joint::Joint() = default;

Joint::~Joint() {
  DL_ASSERT(!constraint_, "a joint was freed while still connected");
}

void Joint::OnEnable() {
  engine().GetSystem<PhysicsWorld>().AddJoint(this);
}

void Joint::OnDisable() {
  if (PhysicsWorld* w = engine().FindSystem<PhysicsWorld>()) w->RemoveJoint(this);
}

}  // namespace dl

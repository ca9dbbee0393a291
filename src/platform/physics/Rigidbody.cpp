/*
 * Keeps a body's settings in plain members, which hold whether or not a Bullet body exists, and
 * passes them on while one does. Enabling and disabling hand the component to PhysicsWorld. Mass,
 * kinematic and gravity changes go back through its ConfigureBody, while damping, axis factors,
 * velocities and forces act on the Bullet body directly. Calls that push the body also wake it,
 * because Bullet does not move a sleeping one.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

using physics::ToBt;
using physics::ToGlm;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  DL_ASSERT(!body_, "a rigid body was freed while still in the physics world");
}

void Rigidbody::OnEnable() {
  engine().GetSystem<PhysicsWorld>().AddBody(this);
}

void Rigidbody::OnDisable() {
  // Looks the world up with FindSystem and tests the result, so disabling does nothing when there
  // is no physics world.
  if (PhysicsWorld* w = engine().FindSystem<PhysicsWorld>()) w->RemoveBody(this);
}

void Rigidbody::SetMass(float kg) {
  DL_ASSERT(kg > 0.0f, "a rigid body's mass must be above 0");
  mass_ = kg;
  if (body_) engine().GetSystem<PhysicsWorld>().ConfigureBody(*this);
}

void Rigidbody::SetKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  if (body_) engine().GetSystem<PhysicsWorld>().ConfigureBody(*this);
}

void Rigidbody::SetUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  if (body_) engine().GetSystem<PhysicsWorld>().ConfigureBody(*this);
}

// Out-of-range values are clamped before they are stored, so SetDrag(1.5, -0.2) makes drag()
// return 1 and angularDrag() return 0.
void Rigidbody::SetDrag(float linear, float angular) {
  drag_ = std::clamp(linear, 0.0f, 1.0f);
  angularDrag_ = std::clamp(angular, 0.0f, 1.0f);
  if (body_) body_->setDamping(drag_, angularDrag_);
}

void Rigidbody::SetConstraints(uint32_t freeze) {
  constraints_ = freeze;
  if (body_) ApplyFactors();
}

// Needs a body, so callers test body_ first. A frozen axis gets factor 0 and a free one 1:
// FreezePositionY gives (1, 0, 1), which turns a velocity of (2, -3, 1) into (2, 0, 1).
void Rigidbody::ApplyFactors() {
  auto factor = [this](uint32_t bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
  body_->setLinearFactor(
      btVector3(factor(FreezePositionX), factor(FreezePositionY), factor(FreezePositionZ)));
  body_->setAngularFactor(
      btVector3(factor(FreezeRotationX), factor(FreezeRotationY), factor(FreezeRotationZ)));
  // A freeze holds the body where it is: drop the motion along the frozen axes now.
  body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
  body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
}

// Needs body_ with its collision shape already set, since the inertia is computed from that shape.
// Mass 0 is Bullet's mark for a body that forces and contacts cannot move.
void Rigidbody::ApplyMassProps() {
  btRigidBody& b = *body_;
  if (kinematic_) {
    b.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    b.getCollisionShape()->calculateLocalInertia(mass_, inertia);
    b.setMassProps(mass_, inertia);
  }
  // setMassProps changes only the local inertia; this derives the world-space tensor from it and
  // the current rotation.
  b.updateInertiaTensor();
}

glm::vec3 Rigidbody::velocity() const {
  return body_ ? ToGlm(body_->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  // Stored before the early return, so velocity() reports it while the body is out of the world.
  pendingVelocity_ = v;
  if (!body_ || kinematic_) return;
  body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
  body_->activate();
}

glm::vec3 Rigidbody::angularVelocity() const {
  return body_ ? ToGlm(body_->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  pendingAngular_ = w;
  if (!body_ || kinematic_) return;
  body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
  body_->activate();
}

// Bullet divides by mass, so the two mass-independent modes multiply by it first. With mass 4, a
// VelocityChange of 2 becomes an impulse of 8, and 8 / 4 adds 2 to the velocity.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!body_ || kinematic_) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body_->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      body_->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body_->applyCentralImpulse(f * mass_);
      break;
  }
  body_->activate();
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  if (!body_ || kinematic_) return;
  // Bullet takes the point as a world-axis offset from the centre of mass; a force off that centre
  // also turns the body.
  const btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body_->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      body_->applyForce(f * mass_, rel);
      break;
    case ForceMode::Impulse:
      body_->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      body_->applyImpulse(f * mass_, rel);
      break;
  }
  body_->activate();
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!body_ || kinematic_) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      body_->applyTorque(t);
      break;
    case ForceMode::Impulse:
      body_->applyTorqueImpulse(t);
      break;
    // Without mass: the angular velocity changes the same way for any body, over one step.
    case ForceMode::Acceleration:
      // An acceleration of 6 adds 6 / 60 = 0.1 radians per second for each call.
      body_->setAngularVelocity(body_->getAngularVelocity() +
                                t * PhysicsWorld::kFixedStep * body_->getAngularFactor());
      break;
    case ForceMode::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
      break;
  }
  body_->activate();
}

bool Rigidbody::IsSleeping() const {
  return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (!body_ || kinematic_) return;
  // Velocities are cleared first so that a later wake-up does not resume the old motion.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (body_ && !kinematic_) body_->activate(true);
}

}  // namespace dl

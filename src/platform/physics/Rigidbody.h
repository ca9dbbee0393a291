#pragma once
// A simulated body made of the solid colliders on its own object (colliders on other objects
// stay separate, even children). A dynamic body moves under gravity, forces and contacts and
// writes its pose back to the object's transform after each step; setting the transform of a
// dynamic body moves it there. A kinematic body follows its transform and pushes dynamic
// bodies without being pushed.
//
// The body is in the world while it is enabled on an active object; forces given while it is
// out are dropped. The body's origin is the object's origin (its centre of mass).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Component.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PoseStamp.h"

class btCompoundShape;
class btRigidBody;

namespace dl {

class Collider;
class PhysicsWorld;

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float kg);
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool on);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // Bullet damping, 0..1: the fraction of velocity lost per second.
  float drag() const { return drag_; }
  float angularDrag() const { return angularDrag_; }
  void SetDrag(float linear, float angular);
  // Frozen axes, RigidbodyConstraints bits.
  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t freeze);

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const glm::vec3& w);

  // Ignored by kinematic bodies. Forces last for the next step only; impulses act at once.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // A resting body sleeps until something touches or pushes it.
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  bool inWorld() const { return body_ != nullptr; }
  // The solid colliders the body is made of, in shape order.
  const std::vector<Collider*>& colliders() const { return parts_; }

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;

  void ApplyMassProps();
  void ApplyFactors();

  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;  // when the body is more than one centred shape
  std::vector<Collider*> parts_;
  glm::vec3 syncedPos_{0.0f};  // the pose last written to or read from the transform
  glm::quat syncedRot_{1.0f, 0.0f, 0.0f, 0.0f};
  physics::PoseStamp poseStamp_;  // of the transform last read

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  uint32_t constraints_ = FreezeNone;
  glm::vec3 pendingVelocity_{0.0f};
  glm::vec3 pendingAngular_{0.0f};
};

}  // namespace dl

#pragma once
// Base of the joints that hold two rigid bodies together (or one body to a fixed point in the
// world). The joint sits on an object with a Rigidbody; `anchor` and `axis` are in that object's
// space, and the connected body's side is taken from where both bodies stand when the joint
// connects. A joint connects once both bodies are in the world and lets go when either leaves;
// fields changed while connected take effect at its next connection.
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace dl {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  // The other body; none pins this body to the world. A connected body that is destroyed
  // reads as none, so the joint then holds this body where it is.
  Handle<Rigidbody> connectedBody;
  glm::vec3 anchor{0.0f};
  glm::vec3 axis{1.0f, 0.0f, 0.0f};
  // Whether the two joined bodies still collide with each other.
  bool enableCollision = false;

  bool connected() const { return constraint_ != nullptr; }

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // `frameA` in this body's space, `frameB` in the other's (or the world's); the frames agree
  // in world space at creation. Column `PrimaryColumn()` of each frame's basis is `axis`.
  virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                            const btTransform& frameA,
                                                            const btTransform& frameB) const = 0;
  virtual int PrimaryColumn() const = 0;
  // Second axis of the frame, made perpendicular to `axis`.
  virtual glm::vec3 SecondaryAxis() const { return {0.0f, 1.0f, 0.0f}; }

 private:
  friend class PhysicsWorld;

  std::unique_ptr<btTypedConstraint> constraint_;
  Rigidbody* bodyA_ = nullptr;  // the bodies joined while connected
  Rigidbody* bodyB_ = nullptr;
  bool inWorld_ = false;
};

}  // namespace dl

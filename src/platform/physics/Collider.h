#pragma once
// The solid or trigger shape of a scene object. A collider on an object with an enabled
// Rigidbody becomes part of that body; without one it is static and follows its object's
// transform. A trigger never pushes: it reports entry (Component::OnTriggerEnter on both
// objects, once per entry) and queries skip it unless asked.
//
// The collider is in the world while it is enabled on an active object. `center`, the shape's
// size fields and `isTrigger` may be changed at any time; the shape is rebuilt at the next step.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/physics/PoseStamp.h"

class btCollisionObject;
class btCollisionShape;

namespace dl {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  glm::vec3 center{0.0f};  // in the object's space
  bool isTrigger = false;

  // The enabled rigid body of this object while both are in the world, else null.
  Rigidbody* attachedRigidbody() const { return body_; }
  bool inWorld() const { return inWorld_; }
  // Stable for the collider's life; never reused.
  uint64_t id() const { return id_; }

  // Registration with the world follows the component's activity; subclasses add shape only.
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  // The shape at this absolute world scale, centred on the collider's own origin.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;
  // The numbers MakeShape reads; a change between steps rebuilds the shape.
  virtual glm::vec4 ShapeParams() const = 0;

 private:
  friend class PhysicsWorld;

  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own object while static or a trigger
  Rigidbody* body_ = nullptr;                  // set while the object's body is in the world
  bool inCompound_ = false;                    // part of body_'s shape (solid colliders only)
  bool inWorld_ = false;
  // What the shape was built from.
  bool builtTrigger_ = false;
  glm::vec4 builtParams_{0.0f};
  glm::vec3 builtScale_{1.0f};
  glm::vec3 builtCenter_{0.0f};
  physics::PoseStamp poseStamp_;  // of the pose last sent, while it has its own object
  // The step's shape check found poseStamp_ still true: the push that follows it need not ask.
  bool poseUnchanged_ = false;
  uint64_t id_;
};

}  // namespace dl

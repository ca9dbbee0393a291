#pragma once
// An arrow in flight: it flies on its own (under gravity, facing its way), sweeps a ray from
// where it was to where it is each frame, and sticks in the first collider it meets on hitMask,
// hurting what it struck: the player through its damage operation, a character through the
// body-part relay or DamageReceiver of the hit object. A stuck arrow rides along with what it
// hit; its body is kinematic and its box a trigger until someone sets it falling.
//
// Falling (the game frees arrows from a body that dies): the arrow only lies where physics puts
// it and no longer flies, sticks or hurts.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/fpskit/FpsLayers.h"

namespace dl {

class BoxCollider;
class GameObject;
class Rigidbody;

class ArrowProjectile : public Component {
 public:
  ArrowProjectile() { Think(ThinkUpdate); }

  float damage = 40.0f;
  float gravityScale = 0.3f;
  float maxLifetime = 10.0f;  // seconds in flight before it is removed
  uint32_t hitMask = kDefaultRaycastLayers;
  bool shotByPlayer = false;
  Handle<GameObject> shooter;  // never hit, and named as the attacker

  bool falling = false;
  Handle<Rigidbody> body;   // looked up when empty
  Handle<BoxCollider> box;  // looked up when empty

  void Launch(const glm::vec3& velocity);
  bool flying() const { return flying_; }
  bool stuck() const { return stuck_; }
  const Handle<GameObject>& stuckIn() const { return stuckIn_; }

  void Awake() override;
  void Update() override;

 private:
  void Stick(GameObject& hitObject, const glm::vec3& point, const glm::vec3& dir);
  glm::vec3 velocity_{0.0f};
  bool flying_ = false;
  bool stuck_ = false;
  double launchedAt_ = 0.0;
  Handle<GameObject> stuckIn_;
};

}  // namespace dl

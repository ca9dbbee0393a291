#pragma once
// What a character's hit points look like to the kit: body-part relays, arrows and NPC attacks
// deliver hits through this. The game's own hit-point component derives from it.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace dl {

class GameObject;
class Rigidbody;

class DamageReceiver : public Component {
 public:
  // `attacker` and `hitBody` may be null; `hitBody` is the rigid body of the part that was hit
  // and `bodyForce` the push the hit asks for.
  virtual void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                           GameObject* attacker, bool isPlayer, bool isExplosion, Rigidbody* hitBody,
                           float bodyForce) = 0;
};

}  // namespace dl

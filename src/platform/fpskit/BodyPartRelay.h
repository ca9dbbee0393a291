#pragma once
// Sits on a collider of a character's body part (head, chest, a limb) and passes hits on to the
// character's DamageReceiver, scaled by the part's multiplier (a head shot hurts more), with the
// part's rigid body and push force so a ragdoll can be knocked the right way.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace dl {

class DamageReceiver;
class GameObject;
class NpcBrain;
class Rigidbody;

class BodyPartRelay : public Component {
 public:
  // The character's root; empty means the nearest parent (or this object) with a DamageReceiver.
  Handle<GameObject> owner;
  float damageMultiplier = 1.0f;
  float bodyForce = 2.0f;

  DamageReceiver* receiver() const;
  // The owner's brain, or null when the character has none.
  NpcBrain* brain() const;
  // False once the owner's brain has been switched off (a ragdolling body): such a part takes
  // no more shots of the player's weapon.
  bool AcceptsWeaponHits() const;

  // Hands the hit on with damage x damageMultiplier; nothing happens without a receiver.
  void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                   GameObject* attacker, bool isPlayer, bool isExplosion);

 private:
  GameObject* Owner() const;
};

}  // namespace dl

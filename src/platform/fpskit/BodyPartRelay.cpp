/*
 * Each call looks up the character's root afresh, then fetches the receiver or brain from it, so
 * components added or removed later are respected.
 */
#include "platform/fpskit/BodyPartRelay.h"

#include "platform/engine/GameObject.h"
#include "platform/fpskit/DamageReceiver.h"
#include "platform/fpskit/NpcBrain.h"
#include "platform/physics/Rigidbody.h"

namespace dl {

// An assigned owner wins even when it has no DamageReceiver; the parents are then not searched and
// receiver() gives null.
GameObject* BodyPartRelay::Owner() const {
  if (GameObject* o = owner.Get()) return o;
  for (GameObject* o = gameObject(); o; o = o->parent())
    if (o->GetComponent<DamageReceiver>()) return o;
  return nullptr;
}

DamageReceiver* BodyPartRelay::receiver() const {
  GameObject* o = Owner();
  return o ? o->GetComponent<DamageReceiver>() : nullptr;
}

NpcBrain* BodyPartRelay::brain() const {
  GameObject* o = Owner();
  return o ? o->GetComponent<NpcBrain>() : nullptr;
}

bool BodyPartRelay::AcceptsWeaponHits() const {
  const NpcBrain* b = brain();
  return !b || b->enabled();
}

void BodyPartRelay::ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                                GameObject* attacker, bool isPlayer, bool isExplosion) {
  DamageReceiver* r = receiver();
  if (!r) return;
  // A damage of 40 with a multiplier of 2 arrives as 80. The body is null when this part has no
  // Rigidbody.
  r->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, isPlayer, isExplosion,
                 gameObject()->GetComponent<Rigidbody>(), bodyForce);
}

}  // namespace dl

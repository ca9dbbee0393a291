#pragma once
// How an NPC hurts what it fights: a blow or a shot of `damage` within `range`, at most once per
// `interval` seconds of game time. The player takes it through its damage operation (as a melee
// hit when `melee`), any other character through its DamageReceiver. A ranged attack shows its
// muzzle flash (any component, a renderer usually) for flashTime.
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Handle.h"

namespace dl {

class GameObject;

class NpcAttack : public Component {
 public:
  float damage = 10.0f;
  float range = 2.0f;
  float interval = 1.5f;
  bool melee = true;
  Handle<Component> muzzleFlash;
  float flashTime = 0.05f;

  // Attacks `target` when it is in range and the interval has passed; true when it struck.
  bool TryAttack(GameObject* target);
  double lastAttackTime() const { return lastAttack_; }

  void OnDisable() override;

 private:
  Task Flash();
  double lastAttack_ = -1e30;
};

}  // namespace dl

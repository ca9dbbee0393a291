#include "platform/fpskit/NpcAttack.h"

#include <glm/glm.hpp>

#include "platform/engine/GameObject.h"
#include "platform/fpskit/DamageReceiver.h"
#include "platform/fpskit/FpsPlayer.h"

namespace dl {

bool NpcAttack::TryAttack(GameObject* target) {
  if (!target || !isActiveAndEnabled()) return false;
  if (time().time - lastAttack_ < interval - 1e-4) return false;
  const glm::vec3 from = transform().position();
  const glm::vec3 to = target->transform().position();
  if (glm::distance(from, to) > range) return false;
  auto* player = target->GetComponent<FpsPlayer>();
  // A player out of harm's way (the level paused, its result decided) is not attacked at all:
  // no muzzle flash, and the interval does not start.
  if (player && !player->mayBeHurtNow()) return false;
  lastAttack_ = time().time;
  if (!melee && muzzleFlash) StartCoroutine(Flash());
  if (player) {
    player->ApplyDamage(damage, gameObject(), melee);
  } else if (auto* receiver = target->GetComponent<DamageReceiver>()) {
    const glm::vec3 d = to - from;
    const glm::vec3 dir = glm::length(d) > 0.0f ? glm::normalize(d) : transform().forward();
    receiver->ApplyDamage(damage, dir, from, gameObject(), false, false, nullptr, 0.0f);
  }
  return true;
}

Task NpcAttack::Flash() {
  if (Component* c = muzzleFlash.Get()) c->SetEnabled(true);
  co_await WaitForSeconds(flashTime);
  if (Component* c = muzzleFlash.Get()) c->SetEnabled(false);
}

void NpcAttack::OnDisable() {
  // Flash may still be waiting when the component goes off, so the flash is hidden here too.
  if (Component* c = muzzleFlash.Get()) c->SetEnabled(false);
}

}  // namespace dl

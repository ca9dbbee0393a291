/*
 * Connects the player's weapon holder to the characters it can hurt or alert.
 * RoutePlayerWeaponHits installs three callbacks, and the holder drives the rest through them: a
 * hit goes to OnPlayerWeaponHit, a shot to HearGunfire and a question about a struck object to
 * IsDown. No state is kept here; health and hearing live in the components found on the objects.
 */
#include "combat/PlayerWeaponHits.h"

#include "combat/AiScript.h"
#include "combat/CharacterDamage.h"
#include "combat/EnemyScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/BodyPartRelay.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponHolder.h"

void RoutePlayerWeaponHits(dl::WeaponHolder& holder) {
  holder.onNpcHit = [](const dl::WeaponHit& hit) { OnPlayerWeaponHit(hit); };
  // The callback captures a handle, not the reference, so a shot reported after the holder is gone
  // does nothing.
  const dl::Handle<dl::WeaponHolder> self(&holder);
  holder.onShotFired = [self](const glm::vec3& from) {
    if (dl::WeaponHolder* h = self.Get()) HearGunfire(h->engine(), from);
  };
  holder.targetDown = [](dl::GameObject& struck) { return IsDown(struck); };
}

int HearGunfire(dl::Engine& engine, const glm::vec3& from) {
  int heard = 0;
  for (dl::GameObject* o : engine.FindGameObjectsWithTag("Enemy")) {
    if (!o->activeInHierarchy()) continue;  // not woken yet
    if (auto* zombie = o->GetComponent<EnemyScript>();
        zombie && zombie->enabled() && zombie->HearGunfire(from))
      ++heard;
  }
  return heard;
}

bool IsDown(dl::GameObject& struck) {
  if (const auto* armed = struck.GetComponent<AiScript>()) return armed->EnemyHealth <= 0;
  if (const auto* hp = struck.GetComponent<CharacterDamage>()) return hp->hitPoints <= 0.0f;
  // A receiver of another type makes the cast null, and the object then counts as not down.
  if (const auto* relay = struck.GetComponent<dl::BodyPartRelay>())
    if (const auto* hp = dynamic_cast<const CharacterDamage*>(relay->receiver()))
      return hp->hitPoints <= 0.0f;
  return false;
}

bool OnPlayerWeaponHit(const dl::WeaponHit& hit) {
  dl::GameObject* struck = hit.gameObject.Get();
  if (!struck) return false;
  if (auto* armed = struck->GetComponent<AiScript>()) {
    armed->EnemyDamage();
    return true;
  }
  if (auto* hp = struck->GetComponent<CharacterDamage>()) {
    hp->ApplyplayerDamage(hit.damage, hit.direction, hit.point, hit.weapon.Get(), true, false, nullptr, 0.0f);
    return true;
  }
  return false;
}

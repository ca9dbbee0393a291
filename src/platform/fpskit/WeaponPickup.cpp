/*
 * Hands a weapon and its rounds to the player who enters the trigger, then destroys its own
 * object.
 */
#include "platform/fpskit/WeaponPickup.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/WeaponHolder.h"

namespace dl {

Task WeaponPickup::DestroyAfter(float seconds) {
  co_await WaitForSeconds(seconds);
  engine().Destroy(gameObject());
}

void WeaponPickup::OnTriggerEnter(GameObject& other) {
  if (pickedUp_) return;
  FpsPlayer* player = nullptr;
  // The collider may sit on a child of the player, so the parents are searched too.
  for (GameObject* o = &other; o && !player; o = o->parent()) player = o->GetComponent<FpsPlayer>();
  if (!player || player->dead()) return;
  WeaponHolder* holder = player->weapons.Get();
  if (!holder || !holder->GiveWeapon(weaponIndex, rounds)) return;
  if (selectOnPickup) holder->SelectWeapon(weaponIndex);
  // Makes a further trigger entry return early, so the rounds are given once.
  pickedUp_ = true;
  engine().Destroy(gameObject());
}

}  // namespace dl

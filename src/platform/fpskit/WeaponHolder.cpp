/*
 * Keeps the numbered list of weapons and decides which one is visible and whether it may fire.
 * Start finds the player, numbers the weapons, hides them and then shows the selected one, so the
 * hiding must come before the selection. Visibility is the active state of the weapon objects, and
 * the index in weapons_ is the number that callers use.
 */
#include "platform/fpskit/WeaponHolder.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/Weapon.h"

namespace dl {

void WeaponHolder::Number() {
  weapons_.clear();
  if (!weaponOrder.empty()) {
    weapons_ = weaponOrder;
  } else {
    for (GameObject* child : gameObject()->children())
      if (Weapon* w = child->GetComponent<Weapon>()) weapons_.push_back(w);
  }
  // An entry whose weapon is gone keeps its place, so the numbers of the others do not shift.
  for (size_t i = 0; i < weapons_.size(); ++i)
    if (Weapon* w = weapons_[i].Get()) w->index_ = static_cast<int>(i);
}

void WeaponHolder::Start() {
  if (!player) {
    for (GameObject* o = gameObject(); o && !player; o = o->parent()) player = o->GetComponent<FpsPlayer>();
  }
  if (chooseFirstWeapon) firstWeapon = chooseFirstWeapon();
  Number();
  // Every weapon starts hidden; the chosen one is shown below.
  for (const auto& w : weapons_)
    if (w) w->gameObject()->SetActive(false);
  // Fails when the index is out of range or that weapon is not carried, and then weapon 0 is the
  // fallback.
  if (SelectWeapon(firstWeapon)) return;
  // Weapon 0 is the one every player starts with.
  if (weapon(0)) {
    weapon(0)->carried = true;
    SelectWeapon(0);
  } else {
    Log::Write("Weapon holder: no weapons");
  }
}

Weapon* WeaponHolder::weapon(int index) const {
  if (index < 0 || index >= weaponCount()) return nullptr;
  return weapons_[static_cast<size_t>(index)].Get();
}

bool WeaponHolder::SelectWeapon(int index) {
  // Numbers on demand, so selecting or giving a weapon also works before Start has run.
  if (weapons_.empty()) Number();
  Weapon* next = weapon(index);
  if (!next || !next->carried) return false;
  if (Weapon* cur = currentWeapon(); cur && cur != next) cur->gameObject()->SetActive(false);
  current_ = index;
  // While holstered, the choice is recorded in current_ but the weapon stays hidden.
  if (!holstered_) next->gameObject()->SetActive(true);
  return true;
}

bool WeaponHolder::GiveWeapon(int index, int rounds) {
  if (weapons_.empty()) Number();
  Weapon* w = weapon(index);
  if (!w) return false;
  w->carried = true;
  if (rounds > 0) w->data.reserveAmmo += rounds;
  return true;
}

void WeaponHolder::Holster() {
  holstered_ = true;
  for (const auto& w : weapons_)
    if (w) w->gameObject()->SetActive(false);
}

FpsPlayer* WeaponHolder::Player() const {
  return player.Get();
}

const FpsInput* WeaponHolder::Input() const {
  FpsPlayer* p = Player();
  return p ? p->gameObject()->GetComponent<FpsInput>() : nullptr;
}

bool WeaponHolder::CanFire() const {
  if (holstered_ || engine().timeScale() <= 0.0f) return false;
  if (holdFire && holdFire()) return false;
  const FpsPlayer* p = Player();
  if (p && p->dead()) return false;
  const FpsInput* in = Input();
  // A holder without a player has no controls to check and may fire; with a player, the input
  // component must exist and be active.
  return !p || (in && in->isActiveAndEnabled());
}

}  // namespace dl

/*
 * Cycles through its object's children with one active at a time and stores the chosen position in
 * the preferences. Start builds the list; while it is empty the arrows do nothing.
 */
#include "menus/WeaponSelection.h"

#include "core/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"

void WeaponSelection::Start() {
  weaponsList.clear();
  for (dl::GameObject* child : gameObject()->children()) weaponsList.emplace_back(child);
  for (auto& w : weaponsList) w->SetActive(false);
  index = 0;
  if (!weaponsList.empty()) Show(true);
}

void WeaponSelection::Show(bool on) {
  DL_ASSERT(index >= 0 && static_cast<size_t>(index) < weaponsList.size(),
            "weapon carousel index out of range");
  if (auto* w = weaponsList[static_cast<size_t>(index)].Get()) w->SetActive(on);
}

void WeaponSelection::ToggleLeft() {
  if (weaponsList.empty()) return;
  // Hidden before index moves, because Show acts on whatever index holds at the time.
  Show(false);
  // Wraps to the end: with five models, 0 is followed by 4.
  if (--index < 0) index = static_cast<int>(weaponsList.size()) - 1;
  Show(true);
}

void WeaponSelection::ToggleRight() {
  if (weaponsList.empty()) return;
  Show(false);
  if (++index == static_cast<int>(weaponsList.size())) index = 0;
  Show(true);
}

void WeaponSelection::Confirm() {
  dl::Prefs::Get().SetInt("WeaponSelected", index);
  engine().LoadScene(scenes::kLevelSelection);
}

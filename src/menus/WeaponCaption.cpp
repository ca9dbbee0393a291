/*
 * Rewrites the labels from the carousel's index, leaving them as they were when that index has no
 * entry in weapons.
 */
#include "menus/WeaponCaption.h"

#include <string>

#include "core/GameManager.h"

void WeaponCaption::LateUpdate() {
  if (!handler) return;
  const int i = handler->index;
  if (i < 0 || static_cast<size_t>(i) >= weapons.size()) return;
  if (nameText) nameText->text = weapons[static_cast<size_t>(i)].title;
  if (!priceText) return;
  // Without a game record nothing counts as owned, yet weapon 0 still reads OWNED below.
  const bool owned =
      GameManager::Instance && GameManager::Instance->Gdata && GameManager::Instance->Gdata->IsWeaponOwned(i);
  priceText->text =
      owned || i == 0 ? "OWNED" : std::to_string(weapons[static_cast<size_t>(i)].price) + " COINS";
}

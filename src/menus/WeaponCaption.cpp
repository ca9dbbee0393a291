/*
 * Rewrites the caption's texts each frame from the weapon at the carousel's index, and leaves them
 * as they were while that index is outside the list.
 */
#include "menus/WeaponCaption.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"

std::string WeaponCaption::Stats(const WeaponEntry& w) {
  // An interval of 0.12 gives 60 / 0.12 = 500; zero or less gives 0 instead of a division.
  const long rpm = w.fireInterval > 0.0f ? std::lround(60.0 / w.fireInterval) : 0;
  return "DAMAGE " + std::to_string(std::lround(w.damage)) + "   " + std::to_string(rpm) +
         " RPM   MAGAZINE " + std::to_string(w.magazine);
}

void WeaponCaption::LateUpdate() {
  if (!handler) return;
  const int i = handler->index;
  if (i < 0 || static_cast<size_t>(i) >= weapons.size()) return;
  if (nameText) nameText->text = weapons[static_cast<size_t>(i)].title;
  if (statsText) statsText->text = Stats(weapons[static_cast<size_t>(i)]);
  if (!priceText) return;
  const bool owned =
      GameManager::Instance && GameManager::Instance->Gdata && GameManager::Instance->Gdata->IsWeaponOwned(i);
  // The first weapon reads as owned even without a game record.
  priceText->text =
      owned || i == 0 ? "OWNED" : std::to_string(weapons[static_cast<size_t>(i)].price) + " COINS";
}

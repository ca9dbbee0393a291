#pragma once
// The menus' way to the ad manager. Ad calls are fire-and-forget: a screen that runs without the
// ad layer (a test scene, a build without ads) simply places none.
#include "ads/MonetizationManager.h"

inline MonetizationManager* MenuAds() {
  return MonetizationManager::instance.Get();
}

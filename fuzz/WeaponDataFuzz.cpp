// Fuzzes the weapon file (data/weapons.json) through the loader the game checks it with at
// start-up. Any text is accepted or refused with one line naming the fault, never a crash; a file
// that is accepted holds 1 to 16 weapons the game can draw and fire: the first free, every number
// inside the range the loader promises (so nothing is narrowed out of range).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "menus/WeaponCatalog.h"
#include "scenes/art/Figures.h"

namespace {
bool In(double v, double low, double high) {
  return std::isfinite(v) && v >= low && v <= high;
}
bool Above(double v, double low, double high) {
  return std::isfinite(v) && v > low && v <= high;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const WeaponCatalog::Known known = [] {
    WeaponCatalog::Known k;
    k.model = [](std::string_view m) { return art::WeaponKindNamed(m).has_value(); };
    k.modelList = art::WeaponKindList();
    k.sound = [](std::string_view s) { return s.rfind("GunFire", 0) == 0; };
    return k;
  }();
  std::string error;
  const auto c = WeaponCatalog::FromJson(text, known, &error);
  if (!c) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (!error.empty() || c->count() < 1 || c->count() > WeaponCatalog::kMaxWeapons) std::abort();
  if (c->weapons[0].price != 0) std::abort();
  for (const WeaponEntry& w : c->weapons) {
    if (w.name.empty() || w.title.empty() || !art::WeaponKindNamed(w.model) ||
        w.sound.rfind("GunFire", 0) != 0)
      std::abort();
    if (!In(w.price, 0, 1e9) || !Above(w.damage, 0, 1e5) || !In(w.fireInterval, 0.02, 60) ||
        !In(w.magazine, 1, 1e4) || !In(w.reserve, 0, 1e6) || !Above(w.reloadTime, 0, 60) ||
        !Above(w.range, 0, 1e4) || !In(w.spread, 0, 45) || !In(w.recoil, 0, 45))
      std::abort();
  }
  return 0;
}

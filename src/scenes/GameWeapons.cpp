/*
 * Keeps one shared weapon catalogue, loaded from the content file on first use and checked against
 * the models and sounds the game has. Forgetting or replacing it ends the life of the old
 * catalogue, so pointers and references handed out earlier must not be used afterwards.
 */
#include "scenes/GameWeapons.h"

#include <optional>

#include "platform/engine/Assert.h"
#include "platform/engine/Content.h"
#include "scenes/SoundAssets.h"
#include "scenes/art/Figures.h"

namespace {
std::optional<WeaponCatalog>& Cache() {
  static std::optional<WeaponCatalog> cache;
  return cache;
}
}  // namespace

WeaponCatalog::Known BuildableWeaponParts() {
  WeaponCatalog::Known k;
  k.model = [](std::string_view name) { return art::WeaponKindNamed(name).has_value(); };
  k.modelList = art::WeaponKindList();
  k.sound = [](std::string_view name) { return GameSounds().Get(name) != nullptr; };
  return k;
}

const WeaponCatalog* GameWeapons(std::string* error) {
  auto& cache = Cache();
  if (!cache) {
    std::string why;
    // A refused file leaves the cache empty, so the next call reads it again.
    cache = WeaponCatalog::FromFile(dl::ContentPath("weapons.json").string(), BuildableWeaponParts(), &why);
    if (!cache) {
      if (error) *error = why;
      return nullptr;
    }
  }
  return &*cache;
}

const WeaponCatalog& SharedWeapons() {
  const WeaponCatalog* w = GameWeapons();
  DL_ASSERT(w, "the weapons of data/weapons.json are checked when the program starts");
  return *w;
}

void ForgetGameWeapons() {
  Cache().reset();
}

void UseGameWeapons(WeaponCatalog weapons) {
  Cache() = std::move(weapons);
}

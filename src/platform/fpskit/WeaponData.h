#pragma once
// What a weapon is, as data: the game fills one per weapon it sells.
#include <cstdint>
#include <string>

#include "platform/fpskit/FpsLayers.h"

namespace dl {

struct WeaponData {
  std::string name;
  float damage = 20.0f;        // per shot or swing
  float fireInterval = 0.25f;  // seconds of game time between shots
  float range = 200.0f;        // world units
  bool automatic = false;      // fires while "Fire1" is held; otherwise once per press
  // Rounds per magazine; 0 means the weapon never runs dry (knives, the starting pistol).
  int magazineSize = 0;
  int reserveAmmo = 0;       // rounds carried besides the magazine
  float reloadTime = 1.5f;   // seconds of game time
  float impactForce = 2.0f;  // impulse on a loose rigid body that is shot
  // Degrees a shot may stray from the aim once the weapon is hot from steady fire; the first
  // shot of a burst flies true (so does every shot of a weapon fired slowly).
  float spread = 0.0f;
  // Degrees the view kicks up per shot; it settles back (PlayerLook). The model kicks too.
  float recoil = 0.0f;
  // A melee weapon strikes meleeSwingDelay seconds after the press, with range as its reach.
  bool melee = false;
  float meleeSwingDelay = 0.0f;
  uint32_t hitMask = kPlayerCollisionMask;
};

}  // namespace dl

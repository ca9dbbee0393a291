#pragma once
// The armed enemy's gun: one hitscan shot from GunPoint along its forward, range long, against
// the default layers, with three muzzle flashes (at once, 0.5 s and 1 s later). A hit on an
// object tagged "Player" takes `damage` from the player's body on the level's GamePlayHandler.Player1.
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace dl {
class ParticleBurst;
}

class RayCastShootingOfEnemy : public dl::Component {
 public:
  dl::Handle<dl::GameObject> GunPoint;
  float range = 200.0f;
  float damage = 10.0f;
  dl::Handle<dl::ParticleBurst> Muzzelflash;
  dl::AudioClipPtr shotSound;  // played at the muzzle with every shot, when set

  void ShootPlayer();
  void PlayMuzzelFlash();
  void DestroyPlayerHealth();
};

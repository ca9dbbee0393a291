#pragma once
// One of the player's weapons: fires on "Fire1" (each press, or while held for an automatic
// weapon) no faster than its fire interval, casts a ray from the player's eye through the
// physics world on the weapon's hit mask, and reports what it hit.
//
// A hit on the NPC layer goes to the holder's onNpcHit (the game's combat decides what it does
// to the character), then to the body-part relay on the hit collider if its character's brain
// is still on, and refreshes the player's hit marker. A hit on anything else leaves an impact
// effect and pushes a loose rigid body. A melee weapon strikes meleeSwingDelay after the press
// and is meleeActive meanwhile.
//
// Sounds: fireSound on every shot, emptySound when the trigger meets an empty magazine with no
// rounds left (at most once per fire interval, and at least 0.25 s apart), reloadSound when a
// reload starts; the holder's hit and kill confirmations when a shot lands on a character.
#include <cstdint>
#include <random>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/fpskit/WeaponData.h"
#include "platform/physics/PhysicsTypes.h"

namespace dl {

class BodyPartRelay;
class ParticleBurst;
class WeaponHolder;

// What the player's weapon hit on the NPC layer. The handles read empty once their targets go.
struct WeaponHit {
  Handle<GameObject> gameObject;  // the object of the collider that was hit
  Handle<Collider> collider;
  Handle<Rigidbody> rigidbody;
  Handle<BodyPartRelay> bodyPart;  // the relay on the hit object, if any
  Handle<GameObject> weapon;       // the weapon's object (the attacker)
  glm::vec3 point{0.0f};           // on the collider
  glm::vec3 normal{0.0f};
  glm::vec3 direction{0.0f};  // of the shot, unit length
  float distance = 0.0f;
  float damage = 0.0f;  // the weapon's damage, before any body-part multiplier
};

class Weapon : public Component {
 public:
  Weapon() { Think(ThinkUpdate); }

  WeaponData data;
  bool carried = true;  // the player owns it and may select it
  int ammo = 0;         // rounds in the magazine (filled to magazineSize when the weapon starts)

  Handle<ParticleBurst> muzzleFlash;
  Prefab impactEffect;  // spawned where a shot meets the world, facing out of the surface
  float impactStayTime = 2.0f;
  AudioClipPtr fireSound;
  AudioClipPtr emptySound;
  AudioClipPtr reloadSound;
  // Where shots leave from and point along; empty: the holder's player eye, else this object.
  Handle<GameObject> aim;

  int index() const { return index_; }
  bool meleeActive() const { return meleeActive_; }
  float meleeSwingDelay() const { return data.meleeSwingDelay; }
  bool reloading() const { return reloading_; }
  long long shotsFired() const { return shots_; }
  // 0 (cold) .. 1 (hot from steady fire): the share of data.spread the next shot may stray.
  float heat() const { return heat_; }
  // 0 .. 1: how far the model is kicked back by the last shot.
  float kick() const { return kick_; }

  // One shot or swing if the interval, the magazine and the holder allow it.
  bool TryFire();
  // Starts a reload when the magazine is not full and rounds are left.
  bool Reload();

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class WeaponHolder;
  WeaponHolder* Holder() const;
  void Strike();
  Task Swing();
  Task ReloadSequence();
  void Aim(glm::vec3& origin, glm::vec3& dir) const;
  glm::vec3 Scatter(const glm::vec3& dir);
  void Recoil();
  void Settle(float dt);
  void ConfirmHit(GameObject* struck, bool wasDown);
  void PlayEffect(const AudioClipPtr& clip) const;

  int index_ = -1;
  double lastFire_ = -1e30;
  bool meleeActive_ = false;
  bool reloading_ = false;
  long long shots_ = 0;
  float heat_ = 0.0f;
  float kick_ = 0.0f;
  double lastClick_ = -1e30;
  std::minstd_rand scatter_{20240601u};  // one fixed stream: headless runs repeat shot for shot
};

}  // namespace dl

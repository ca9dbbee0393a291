#pragma once
// The player's body: walking and falling through the capsule motor, hit points, the HUD health
// bar, slow motion, the hit marker and the death sequence. The level hooks in through the
// fields below; the kit never knows which level or screen is around it.
//
// At its start the body moves to the spawn point of the level being played and switches that
// level's own scenery on: levelIndex() names the entry of playerSpawnPos and levels (0-based).
//
// Death: when a hit brings the hit points below 1 the body stops (no walking, looking or
// firing, weapons lowered), then 2 s of game time later onDeath runs (the level opens its
// failed panel), and 1 s after that game time stops.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace dl {

class CapsuleCollider;
class GameObject;
class Image;
class WeaponHolder;
class Weapon;

class FpsPlayer : public Component {
 public:
  FpsPlayer() { Think(ThinkUpdate); }

  // --- Hit points -----------------------------------------------------------------------------
  float hitPoints = 100.0f;
  float maxHitPoints = 100.0f;
  // The HUD health bar. Before each hit is deducted (while alive) its fill becomes
  // healthBarFill(hit points before the hit, the hit's damage); without a rule it shows the hit
  // points left after the hit over maxHitPoints.
  Handle<Image> healthBar;
  std::function<float(float hitPointsBefore, float damage)> healthBarFill;

  // --- Level hooks ----------------------------------------------------------------------------
  std::vector<Handle<GameObject>> playerSpawnPos;  // one per level: where the player starts
  std::vector<Handle<GameObject>> levels;          // one per level: its scenery, initially inactive
  std::function<int()> levelIndex;                 // the level being played, 0-based
  std::function<void()> onDeath;                   // 2 s after dying
  // Every hit taken while alive, after it is deducted (screen flashes, sounds).
  std::function<void(float damage, GameObject* attacker, bool isMeleeAttack)> onDamaged;
  // Whether a hit counts now (the level says no while it stands still or once its result is
  // decided); without a rule every hit counts.
  std::function<bool()> hurtAllowed;

  // --- Movement -------------------------------------------------------------------------------
  float walkSpeed = 4.0f;      // metres per second
  float runSpeed = 6.5f;       // while "Run" is held
  float maxFallSpeed = 30.0f;  // metres per second
  float bulletTimeScale = 0.35f;
  float hitMarkerTime = 0.3f;  // seconds of game time the hit marker stays up

  Handle<GameObject> cameraObject;  // the eye: shots leave from here along its forward
  Handle<WeaponHolder> weapons;

  // The damage operation every attacker uses. Ignored once the hit points are at or below 0,
  // and while hurtAllowed says no.
  void ApplyDamage(float damage, GameObject* attacker = nullptr, bool isMeleeAttack = false);
  // Whether a hit would count now; an attacker that can hold its fire asks before it strikes.
  bool mayBeHurtNow() const { return !hurtAllowed || hurtAllowed(); }
  bool dead() const { return dead_; }
  // The value the HUD health bar shows now (0..1).
  float healthBarValue() const;

  // Slow motion for `seconds` of real time, as a sequence on this body; game time runs at
  // bulletTimeScale meanwhile. Whoever sets the time scale during it (a pause, a result panel,
  // a second slow motion) wins: this one then leaves the scale alone when it ends.
  void StartBulletTime(float seconds);
  Task ActivateBulletTime(float seconds);

  // Moves the body to playerSpawnPos[index] (position and heading) and activates levels[index].
  // Out-of-range entries are logged and skipped.
  void SpawnAt(int index);

  // Kicks the view (recoil, a hit taken) through the body's PlayerLook; nothing while
  // viewKicks is off (the player switched screen shake off) or once dead.
  void ViewKick(float upDegrees, float sideDegrees);
  bool viewKicks = true;

  void ShowHitMarker();
  bool hitMarkerVisible() const;

  CapsuleCollider* capsule() const;
  Weapon* currentWeapon() const;
  glm::vec3 velocity() const { return velocity_; }

  void Start() override;
  void Update() override;

 private:
  void Die();
  Task DeathSequence();

  bool dead_ = false;
  glm::vec3 velocity_{0.0f};
  double hitMarkerUntil_ = -1.0;
};

}  // namespace dl

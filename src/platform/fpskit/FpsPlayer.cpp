/*
 * Drives the player's body, health and death. Start places the player and switches on the level's
 * scenery; Update then turns input into a velocity, adds gravity and hands the step to
 * CharacterMotor, whose ground and ceiling contacts correct the vertical speed kept for the next
 * frame. Damage lowers hitPoints and may start the death sequence, after which input is ignored
 * while gravity still acts. Death and bullet time both write the engine's time scale.
 */
#include "platform/fpskit/FpsPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/CharacterMotor.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/PlayerLook.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Image.h"

namespace dl {

void FpsPlayer::Start() {
  if (levelIndex) SpawnAt(levelIndex());
}

// The spawn point and the scenery are checked separately: a missing spawn point leaves the player
// in place but still lets the level appear.
void FpsPlayer::SpawnAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= playerSpawnPos.size() || !playerSpawnPos[index]) {
    Log::Write("Player spawn point " + std::to_string(index) + " missing");
  } else {
    const Transform& spawn = playerSpawnPos[index]->transform();
    Transform& t = gameObject()->transform();
    if (auto* motor = gameObject()->GetComponent<CharacterMotor>())
      motor->Teleport(spawn.position());
    else
      t.SetPosition(spawn.position());
    t.localRotation = spawn.localRotation;
    if (auto* look = gameObject()->GetComponent<PlayerLook>()) {
      const glm::vec3 f = t.forward();
      // Hands the spawn heading to the look component, with level pitch. Facing +X gives atan2(1,
      // 0), a yaw of 90 degrees.
      look->SetAngles(glm::degrees(std::atan2(f.x, f.z)), 0.0f);
    }
    velocity_ = glm::vec3(0.0f);
  }
  if (index < 0 || static_cast<size_t>(index) >= levels.size() || !levels[index]) {
    Log::Write("Level scenery " + std::to_string(index) + " missing");
    return;
  }
  levels[index]->SetActive(true);
}

void FpsPlayer::Update() {
  const float dt = time().deltaTime;
  // A paused game has no step to move by.
  if (dt <= 0.0f) return;
  auto* motor = gameObject()->GetComponent<CharacterMotor>();
  if (!motor) return;
  glm::vec2 move(0.0f);
  bool running = false;
  if (!dead_)
    if (const auto* input = gameObject()->GetComponent<FpsInput>()) {
      move = input->Move();
      running = input->RunHeld();
    }
  const Transform& t = gameObject()->transform();
  glm::vec3 forward = t.forward(), right = t.right();
  // Flattened and normalized again so that a tilted body walks at full speed along the ground; a
  // direction pointing straight up or down falls back to a world axis.
  forward.y = right.y = 0.0f;
  forward = glm::length(forward) > 0.0f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  right = glm::length(right) > 0.0f ? glm::normalize(right) : glm::vec3(1, 0, 0);
  const glm::vec3 walk = (forward * move.y + right * move.x) * (running ? runSpeed : walkSpeed);

  const PhysicsWorld* world = engine().FindSystem<PhysicsWorld>();
  const float g = world ? world->gravity().y : -9.81f;
  velocity_.x = walk.x;
  velocity_.z = walk.z;
  // Fall speed builds up over frames, unlike the walk speed, which is set afresh, and is capped at
  // maxFallSpeed.
  velocity_.y = std::max(velocity_.y + g * dt, -maxFallSpeed);
  const uint8_t flags = motor->Move(velocity_ * dt);
  // Without this reset, gravity would pile up while standing and the next step off a ledge would
  // begin at high speed.
  if (motor->isGrounded() && velocity_.y < 0.0f) velocity_.y = 0.0f;
  if ((flags & CollidedAbove) && velocity_.y > 0.0f) velocity_.y = 0.0f;
}

void FpsPlayer::ApplyDamage(float damage, GameObject* attacker, bool isMeleeAttack) {
  if (hitPoints <= 0.0f || !mayBeHurtNow()) return;
  if (Image* bar = healthBar.Get()) {
    // Runs before the subtraction below, so healthBarFill receives the hit points from before the
    // hit.
    const float fill = healthBarFill ? healthBarFill(hitPoints, damage)
                                     : (maxHitPoints > 0.0f ? (hitPoints - damage) / maxHitPoints : 0.0f);
    bar->SetFillAmount(fill);
  }
  hitPoints -= damage;
  if (onDamaged) onDamaged(damage, attacker, isMeleeAttack);
  // Less than one hit point left is fatal: 40 damage at 40.5 leaves 0.5 and kills. dead_ keeps a
  // further hit on that remainder from starting a second death.
  if (hitPoints < 1.0f && !dead_) Die();
}

float FpsPlayer::healthBarValue() const {
  if (healthBar) return healthBar->fillAmount();
  return maxHitPoints > 0.0f ? std::clamp(hitPoints / maxHitPoints, 0.0f, 1.0f) : 0.0f;
}

void FpsPlayer::Die() {
  dead_ = true;
  velocity_.x = velocity_.z = 0.0f;
  Log::Write("Player died");
  // Lower the weapons and drop the eye towards the ground, so the last two seconds read as a fall.
  if (WeaponHolder* holder = weapons.Get()) holder->Holster();
  if (GameObject* cam = cameraObject.Get()) {
    cam->transform().localPosition.y *= 0.25f;
    cam->transform().localRotation = glm::angleAxis(glm::radians(-30.0f), glm::vec3(0, 0, 1));
  }
  StartCoroutine(DeathSequence());
}

Task FpsPlayer::DeathSequence() {
  co_await WaitForSeconds(2.0);
  if (onDeath) onDeath();
  co_await WaitForSeconds(1.0);
  // Freezes the game three game seconds after death, one second after onDeath has run.
  engine().SetTimeScale(0.0f);
}

void FpsPlayer::StartBulletTime(float seconds) {
  StartCoroutine(ActivateBulletTime(seconds));
}

Task FpsPlayer::ActivateBulletTime(float seconds) {
  Engine& e = engine();
  // A paused game stays paused.
  if (e.timeScale() <= 0.0f || seconds <= 0.0f) co_return;
  e.SetTimeScale(bulletTimeScale);
  // Taken after our own write, so a later difference means someone else has set the scale, be it a
  // pause, the death freeze or a newer bullet time; theirs is then left alone.
  const auto mine = e.timeScaleWrites();
  // Waits on the real clock, as the slowed game clock would stretch the effect.
  co_await WaitForSecondsRealtime(seconds);
  if (e.timeScaleWrites() == mine) e.SetTimeScale(1.0f);
}

void FpsPlayer::ViewKick(float upDegrees, float sideDegrees) {
  if (!viewKicks || dead_) return;
  if (auto* look = gameObject()->GetComponent<PlayerLook>()) look->Kick(upDegrees, sideDegrees);
}

void FpsPlayer::ShowHitMarker() {
  // A new hit restarts the time rather than adding to it, and the game clock keeps the marker up
  // during a pause.
  hitMarkerUntil_ = time().time + hitMarkerTime;
}

bool FpsPlayer::hitMarkerVisible() const {
  return time().time < hitMarkerUntil_;
}

CapsuleCollider* FpsPlayer::capsule() const {
  return gameObject()->GetComponent<CapsuleCollider>();
}

Weapon* FpsPlayer::currentWeapon() const {
  WeaponHolder* holder = weapons.Get();
  return holder ? holder->currentWeapon() : nullptr;
}

}  // namespace dl

#include "platform/fpskit/Weapon.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioUtility.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/BodyPartRelay.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/PlayerLook.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleBurst.h"

namespace dl {

void Weapon::Awake() {
  if (data.magazineSize > 0) ammo = data.magazineSize;
}

void Weapon::OnDisable() {
  // Sequences end with the object; so must what they were doing.
  meleeActive_ = false;
  reloading_ = false;
}

WeaponHolder* Weapon::Holder() const {
  // The search starts at the parent and the nearest holder wins. With none found, Update does
  // nothing, while a direct TryFire simply skips the holder's checks.
  for (GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (auto* h = o->GetComponent<WeaponHolder>()) return h;
  return nullptr;
}

namespace {
constexpr float kHeatPerShot = 0.34f;  // a few steady shots and the weapon is hot
constexpr float kHeatCooling = 1.2f;   // per second: a weapon fired slower than 0.28 s stays cold
constexpr float kKickSettle = 14.0f;   // the model's kick fades by e every 1/14 s
constexpr float kKickBack = 0.045f;    // metres the model slides back at full kick
constexpr float kKickLift = 2.5f;      // degrees the muzzle lifts per degree of recoil
constexpr double kClickPause = 0.25;   // seconds between two clicks of an empty magazine
}  // namespace

void Weapon::PlayEffect(const AudioClipPtr& clip) const {
  if (clip)
    if (AudioUtility* audio = AudioUtility::Existing()) audio->PlayEffect(clip);
}

void Weapon::Settle(float dt) {
  heat_ = std::max(0.0f, heat_ - kHeatCooling * dt);
  if (kick_ <= 0.0f) return;
  kick_ *= std::exp(-kKickSettle * dt);
  if (kick_ < 0.01f) kick_ = 0.0f;
  Transform& t = gameObject()->transform();
  t.localPosition = {0.0f, 0.0f, -kKickBack * kick_};
  t.localRotation = glm::angleAxis(glm::radians(-kKickLift * data.recoil * kick_), glm::vec3(1, 0, 0));
}

void Weapon::Update() {
  WeaponHolder* holder = Holder();
  if (!holder || holder->currentWeapon() != this) return;
  Settle(time().deltaTime);
  const FpsInput* in = holder->Input();
  if (!in) return;
  if (in->ReloadDown() && holder->CanFire()) Reload();
  // A press counts even when it was let go before the frame ran (a touchpad tap, a quick click
  // on a slow frame): an automatic weapon then fires its one shot too.
  if (in->FireDown() || (data.automatic && in->FireHeld())) TryFire();
}

bool Weapon::TryFire() {
  if (const WeaponHolder* holder = Holder(); holder && !holder->CanFire()) return false;
  if (reloading_ || meleeActive_) return false;
  // A hair of slack, so a 0.25 s interval on 60 Hz frames is not pushed to the next frame.
  if (time().time - lastFire_ < data.fireInterval - 1e-4) return false;
  if (data.magazineSize > 0 && ammo <= 0) {
    if (!Reload() && time().time - lastClick_ >= kClickPause) {
      lastClick_ = lastFire_ = time().time;
      PlayEffect(emptySound);
    }
    return false;
  }
  lastFire_ = time().time;
  if (data.magazineSize > 0) --ammo;
  ++shots_;
  if (ParticleBurst* flash = muzzleFlash.Get()) flash->Play();
  PlayEffect(fireSound);
  Recoil();
  if (data.melee && data.meleeSwingDelay > 0.0f)
    StartCoroutine(Swing());
  else
    Strike();
  if (WeaponHolder* holder = Holder(); holder && holder->onShotFired && !data.melee)
    holder->onShotFired(transform().position());
  return true;
}

Task Weapon::Swing() {
  meleeActive_ = true;
  co_await WaitForSeconds(data.meleeSwingDelay);
  meleeActive_ = false;
  Strike();
}

bool Weapon::Reload() {
  if (data.magazineSize <= 0 || reloading_ || ammo >= data.magazineSize || data.reserveAmmo <= 0)
    return false;
  StartCoroutine(ReloadSequence());
  PlayEffect(reloadSound);
  return true;
}

Task Weapon::ReloadSequence() {
  reloading_ = true;
  co_await WaitForSeconds(data.reloadTime);
  // Moves no more than the magazine lacks or the reserve holds. With a magazine of 12, 5 rounds in
  // it and 4 in reserve, min(7, 4) moves 4, leaving 9 and 0.
  const int moved = std::min(data.magazineSize - ammo, data.reserveAmmo);
  ammo += moved;
  data.reserveAmmo -= moved;
  reloading_ = false;
}

void Weapon::Recoil() {
  if (data.recoil <= 0.0f) return;
  kick_ = 1.0f;
  if (const WeaponHolder* holder = Holder())
    if (FpsPlayer* p = holder->Player()) {
      // A little sideways wander from the same stream as the spread, so bursts climb unevenly.
      std::uniform_real_distribution<float> side(-0.3f, 0.3f);
      p->ViewKick(data.recoil, data.recoil * side(scatter_));
    }
}

void Weapon::Aim(glm::vec3& origin, glm::vec3& dir) const {
  const GameObject* eye = aim.Get();
  const FpsPlayer* player = nullptr;
  if (!eye)
    if (const WeaponHolder* holder = Holder())
      if ((player = holder->Player())) eye = player->cameraObject.Get();
  const Transform& t = eye ? eye->transform() : gameObject()->transform();
  origin = t.position();
  dir = t.forward();
  // The view's kick is felt, not aimed: shots follow where the player looks.
  if (player)
    if (const auto* look = player->gameObject()->GetComponent<PlayerLook>()) dir = look->AimForward();
}

glm::vec3 Weapon::Scatter(const glm::vec3& dir) {
  const float cone = data.spread * heat_;
  heat_ = std::min(1.0f, heat_ + kHeatPerShot);
  if (cone <= 0.0f) return dir;
  // Uniform over the disc of the cone's half-angle.
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float r = glm::radians(cone) * std::sqrt(unit(scatter_));
  const float a = glm::two_pi<float>() * unit(scatter_);
  const glm::vec3 helper = std::abs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  const glm::vec3 right = glm::normalize(glm::cross(helper, dir));
  const glm::vec3 up = glm::cross(dir, right);
  return glm::normalize(dir + std::tan(r) * (right * std::cos(a) + up * std::sin(a)));
}

void Weapon::ConfirmHit(GameObject* struck, bool wasDown) {
  const WeaponHolder* holder = Holder();
  if (!holder) return;
  const bool down = holder->targetDown && struck && holder->targetDown(*struck);
  PlayEffect(down && !wasDown ? holder->killSound : holder->hitSound);
}

void Weapon::Strike() {
  const PhysicsWorld* world = engine().FindSystem<PhysicsWorld>();
  if (!world) return;
  glm::vec3 origin, dir;
  Aim(origin, dir);
  if (!data.melee) dir = Scatter(dir);
  RaycastHit hit;
  if (!world->Raycast(origin, dir, data.range, data.hitMask, hit)) return;
  GameObject* obj = hit.gameObject.Get();
  if (!obj) return;
  WeaponHolder* holder = Holder();
  if (obj->layer == kNpcLayer) {
    WeaponHit wh;
    wh.gameObject = obj;
    wh.collider = hit.collider;
    wh.rigidbody = hit.rigidbody;
    wh.bodyPart = obj->GetComponent<BodyPartRelay>();
    wh.weapon = gameObject();
    wh.point = hit.point;
    wh.normal = hit.normal;
    wh.direction = dir;
    wh.distance = hit.distance;
    wh.damage = data.damage;
    const bool wasDown = holder && holder->targetDown && holder->targetDown(*obj);
    if (holder && holder->onNpcHit) holder->onNpcHit(wh);
    // The hook may have switched the character off; the relay checks for itself.
    if (BodyPartRelay* relay = wh.bodyPart.Get(); relay && relay->AcceptsWeaponHits())
      relay->ApplyDamage(data.damage, dir, hit.point, gameObject(), true, false);
    if (holder)
      if (FpsPlayer* p = holder->Player()) p->ShowHitMarker();
    ConfirmHit(wh.gameObject.Get(), wasDown);
    return;
  }
  if (impactEffect) {
    const glm::vec3 up = std::abs(hit.normal.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::quat facing = glm::quatLookAtLH(hit.normal, up);
    if (GameObject* fx = engine().Instantiate(impactEffect, hit.point, facing))
      engine().Destroy(fx, impactStayTime);
  }
  if (Rigidbody* rb = hit.rigidbody.Get(); rb && !rb->isKinematic() && data.impactForce > 0.0f)
    rb->AddForceAtPosition(dir * data.impactForce, hit.point, ForceMode::Impulse);
}

}  // namespace dl

#include "platform/fpskit/Weapon.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioUtility.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/BodyPartRelay.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/FpsPlayer.h"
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
  for (GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (auto* h = o->GetComponent<WeaponHolder>()) return h;
  return nullptr;
}

void Weapon::Update() {
  WeaponHolder* holder = Holder();
  if (!holder || holder->currentWeapon() != this) return;
  const FpsInput* in = holder->Input();
  if (!in) return;
  if (in->ReloadDown() && holder->CanFire()) Reload();
  if (data.automatic ? in->FireHeld() : in->FireDown()) TryFire();
}

bool Weapon::TryFire() {
  if (const WeaponHolder* holder = Holder(); holder && !holder->CanFire()) return false;
  if (reloading_ || meleeActive_) return false;
  // A hair of slack, so a 0.25 s interval on 60 Hz frames is not pushed to the next frame.
  if (time().time - lastFire_ < data.fireInterval - 1e-4) return false;
  if (data.magazineSize > 0 && ammo <= 0) {
    Reload();
    return false;
  }
  lastFire_ = time().time;
  if (data.magazineSize > 0) --ammo;
  ++shots_;
  if (ParticleBurst* flash = muzzleFlash.Get()) flash->Play();
  if (fireSound)
    if (AudioUtility* audio = AudioUtility::Existing()) audio->PlayEffect(fireSound);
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
  return true;
}

Task Weapon::ReloadSequence() {
  reloading_ = true;
  co_await WaitForSeconds(data.reloadTime);
  const int moved = std::min(data.magazineSize - ammo, data.reserveAmmo);
  ammo += moved;
  data.reserveAmmo -= moved;
  reloading_ = false;
}

void Weapon::Aim(glm::vec3& origin, glm::vec3& dir) const {
  const GameObject* eye = aim.Get();
  if (!eye)
    if (const WeaponHolder* holder = Holder())
      if (const FpsPlayer* p = holder->Player()) eye = p->cameraObject.Get();
  const Transform& t = eye ? eye->transform() : gameObject()->transform();
  origin = t.position();
  dir = t.forward();
}

void Weapon::Strike() {
  const PhysicsWorld* world = engine().FindSystem<PhysicsWorld>();
  if (!world) return;
  glm::vec3 origin, dir;
  Aim(origin, dir);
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
    if (holder && holder->onNpcHit) holder->onNpcHit(wh);
    // The hook may have switched the character off; the relay checks for itself.
    if (BodyPartRelay* relay = wh.bodyPart.Get(); relay && relay->AcceptsWeaponHits())
      relay->ApplyDamage(data.damage, dir, hit.point, gameObject(), true, false);
    if (holder)
      if (FpsPlayer* p = holder->Player()) p->ShowHitMarker();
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

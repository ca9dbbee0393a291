/*
 * Assembles the player as a chain of objects, with the eye under the body and the weapon holder
 * under the eye, so turning the body or tilting the eye carries the weapons along. The parts are
 * then tied together by handles: the look component gets the eye as its pivot, and the player and
 * the holder point at each other. AddWeapon hangs further objects under an existing holder, so the
 * rig has to be built first.
 */
#include "platform/fpskit/FpsPlayerRig.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/CharacterMotor.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/FpsLayers.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/PlayerLook.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleBurst.h"

namespace dl {

FpsRig BuildFpsPlayer(Engine& engine, const FpsRigOptions& o) {
  FpsRig rig;
  // One batch, so every component wakes with its fields already filled in.
  engine.BeginBatch();
  rig.root = engine.CreateObject("Player");
  rig.root->tag = "Player";
  // kPlayerCollisionMask leaves this layer out, so queries using that mask pass over the player's
  // own parts; the eye, the holder and the weapons get the same layer.
  rig.root->layer = kPlayerLayer;
  rig.root->transform().localPosition = o.position;
  auto* cap = rig.root->AddComponent<CapsuleCollider>();
  cap->radius = o.radius;
  cap->height = o.height;
  // Kinematic: the motor moves it, yet triggers (pickups) still see it enter and it shoves
  // loose props out of its way.
  rig.root->AddComponent<Rigidbody>()->SetKinematic(true);
  rig.motor = rig.root->AddComponent<CharacterMotor>();
  rig.input = rig.root->AddComponent<FpsInput>();
  rig.input->SetEnabled(o.inputEnabled);
  rig.look = rig.root->AddComponent<PlayerLook>();
  rig.player = rig.root->AddComponent<FpsPlayer>();

  rig.camera = engine.CreateObject("Main Camera", rig.root);
  rig.camera->tag = "MainCamera";
  rig.camera->layer = kPlayerLayer;
  // Relative to the capsule's centre: with the defaults the eye sits at 1.0 + 0.7 = 1.7 above the
  // origin.
  rig.camera->transform().localPosition = {0.0f, o.eyeHeight, 0.0f};
  rig.camera->AddComponent<Camera>();
  // Yaw turns the body and pitch turns only this pivot; without it, looking up and down would have
  // no effect.
  rig.look->cameraPivot = rig.camera;

  rig.weapons = engine.CreateObject("Weapons", rig.camera);
  rig.weapons->layer = kPlayerLayer;
  rig.weapons->transform().localPosition = {0.2f, -0.2f, 0.4f};
  rig.holder = rig.weapons->AddComponent<WeaponHolder>();
  rig.holder->player = rig.player;

  rig.player->cameraObject = rig.camera;
  rig.player->weapons = rig.holder;
  engine.EndBatch();
  return rig;
}

Weapon* AddWeapon(Engine& engine, WeaponHolder& holder, const WeaponData& data, bool carried) {
  engine.BeginBatch();
  GameObject* obj = engine.CreateObject(data.name.empty() ? "Weapon" : data.name, holder.gameObject());
  obj->layer = kPlayerLayer;
  auto* w = obj->AddComponent<Weapon>();
  w->data = data;
  w->carried = carried;
  GameObject* muzzle = engine.CreateObject("Muzzle", obj);
  muzzle->transform().localPosition = {0.0f, 0.05f, 0.4f};
  // Assigned before the batch ends, so the weapon already has its flash when it wakes.
  w->muzzleFlash = muzzle->AddComponent<ParticleBurst>(ParticleSettings::MuzzleFlash());
  engine.EndBatch();
  return w;
}

}  // namespace dl

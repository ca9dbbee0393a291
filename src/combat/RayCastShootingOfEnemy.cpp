/*
 * Fires an armed enemy's shot in stages, each needing the one before: flash, sound at the muzzle,
 * ray, then damage. Without a GunPoint only the flashes happen, and without a physics world the
 * sound still plays but nothing is hit. Damage goes through DestroyPlayerHealth, which asks
 * PlayerMayBeHurt first.
 */
#include "combat/RayCastShootingOfEnemy.h"

#include "combat/PlayerHarm.h"
#include "level/GamePlayHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/PlayClipAtPosition.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleBurst.h"

void RayCastShootingOfEnemy::ShootPlayer() {
  PlayMuzzelFlash();
  // Both later flashes are scheduled before the muzzle is checked, so an early return below does
  // not cancel them.
  Invoke("PlayMuzzelFlash", 0.5, [this] { PlayMuzzelFlash(); });
  Invoke("PlayMuzzelFlash", 1.0, [this] { PlayMuzzelFlash(); });
  const dl::GameObject* muzzle = GunPoint.Get();
  if (!muzzle) return;
  const glm::vec3 origin = muzzle->transform().position();
  if (shotSound) dl::PlayClipAtPosition(engine(), shotSound, origin);
  const auto* physics = engine().FindSystem<dl::PhysicsWorld>();
  if (!physics) return;
  dl::RaycastHit hit;
  if (!physics->Raycast(origin, muzzle->transform().forward(), range, dl::kDefaultRaycastLayers, hit)) return;
  dl::Log::Write("Gun Fire On");
  if (const dl::GameObject* struck = hit.gameObject.Get(); struck && struck->tag == "Player")
    DestroyPlayerHealth();
}

void RayCastShootingOfEnemy::PlayMuzzelFlash() {
  if (dl::ParticleBurst* flash = Muzzelflash.Get()) flash->Play();
}

void RayCastShootingOfEnemy::DestroyPlayerHealth() {
  if (!PlayerMayBeHurt(engine())) return;
  dl::Log::Write("Reduce Player Health");
  const GamePlayHandler* handler = GamePlayHandler::SharedInstance.Get();
  // The struck object only proved the hit by its tag; the damage goes to the handler's Player1,
  // and without a handler there is none.
  dl::GameObject* player = handler ? handler->Player1.Get() : nullptr;
  // The shooter as the attacker: the body only hands it to the hurt feedback (where the shot came from).
  if (auto* body = player ? player->GetComponent<dl::FpsPlayer>() : nullptr)
    body->ApplyDamage(damage, gameObject(), false);
}

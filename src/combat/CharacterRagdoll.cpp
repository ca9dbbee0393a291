// CharacterDamage: the ragdoll of a character with more than one rigid body. While it lives its
// bodies are kinematic (the animation moves them) and the gun shows in its hand; once it dies the
// bodies are simulated, its own limbs collide again, the player's capsule walks through them and
// the gun drops as a pickup.
#include "combat/CharacterDamage.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/fpskit/NpcAttack.h"
#include "platform/fpskit/NpcBrain.h"
#include "platform/fpskit/NpcRegistry.h"
#include "platform/fpskit/NpcSpawner.h"
#include "platform/fpskit/WeaponPickup.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kGunDropForward = 0.35f;
const glm::vec3 kGunDropTurn{0.0f, 180.0f, 180.0f};
}  // namespace

// Turns off whatever could go on driving the dead character: the registry and spawner drop the
// brain, then animation, attack, coroutines, navigation agent and the brain itself stop. A
// character without a brain skips both blocks and still goes limp.
void CharacterDamage::RagDollDie(dl::Rigidbody* hitBody, float bodyForce) {
  PlayDieSound();
  if (dl::NpcBrain* brain = AIComponent.Get()) {
    brain->registry().Unregister(brain);
    if (brain->spawned)
      if (dl::NpcSpawner* spawner = brain->spawner.Get()) spawner->UnregisterSpawn(brain);
    if (brain->useAnimator) {
      if (dl::Animator* a = brain->animator.Get()) a->SetEnabled(false);
    } else if (dl::Animation* a = brain->legacyAnimation.Get()) {
      a->SetEnabled(false);
    }
  }
  // Only a request: the bodies stay kinematic until the next Update sees this flag in
  // SwitchPhysics and calls ReleaseRagdoll.
  ragdollActive = true;
  if (dl::NpcBrain* brain = AIComponent.Get()) {
    if (dl::NpcAttack* attack = brain->attack.Get()) {
      if (dl::Component* flash = attack->muzzleFlash.Get()) flash->SetEnabled(false);
      attack->SetEnabled(false);
    }
    brain->StopAllCoroutines();
    if (dl::NavMeshAgent* agent = brain->agent.Get()) agent->SetEnabled(false);
    brain->SetEnabled(false);
  }
  StartCoroutine(ApplyForce(hitBody, bodyForce));
  HandOverRemover();
}

dl::Task CharacterDamage::ApplyForce(dl::Handle<dl::Rigidbody> body, float /*force*/) {
  // An impulse does not move a kinematic body, so the push waits to give Update time to release
  // the ragdoll. The struck body is looked up by handle after the wait, so one destroyed meanwhile
  // is skipped.
  co_await dl::WaitForSeconds(0.02);
  if (explosionCheck) {
    // Each body draws its own strength; a draw of 0.5 gives 2.5 + 2.0 * 0.5 = 3.5.
    for (const auto& h : bodies)
      if (dl::Rigidbody* rb = h.Get())
        rb->AddForce(ExplosionPush(2.5f + 2.0f * Draw01()), dl::ForceMode::Impulse);
  } else if (dl::Rigidbody* rb = body.Get()) {
    rb->AddForce(attackDir2 * attackForce, dl::ForceMode::Impulse);
  }
}

void CharacterDamage::Update() {
  SwitchPhysics();
}

// ragdollState is true while the bodies are held, so the two flags differ once a switch is done
// and its work is not repeated every frame. A living character settles at ragdollActive false,
// ragdollState true; death flips the first and the release flips the second.
void CharacterDamage::SwitchPhysics() {
  if (!hasRagdoll()) return;
  if (!ragdollActive && !ragdollState)
    HoldRagdoll();
  else if (ragdollActive && ragdollState)
    ReleaseRagdoll();
}

void CharacterDamage::HoldRagdoll() {
  for (const auto& h : bodies)
    if (dl::Rigidbody* rb = h.Get()) rb->SetKinematic(true);
  if (dl::GameObject* gun = gunObj.Get()) {
    gun->SetActive(true);
    if (dl::GameObject* dropped = gunInst.Get()) engine().Destroy(dropped);
  }
  ragdollState = true;
}

void CharacterDamage::ReleaseRagdoll() {
  if (const dl::NpcBrain* brain = AIComponent.Get()) {
    auto& physics = engine().GetSystem<dl::PhysicsWorld>();
    const dl::GameObject* walker = brain->playerWalker();
    const dl::CapsuleCollider* capsule = brain->playerCapsule();
    // The inner loop meets each pair in both orders, so three colliders make six calls.
    for (const auto& ha : brain->colliders) {
      dl::Collider* a = ha.Get();
      if (!a) continue;
      for (const auto& hb : brain->colliders)
        if (dl::Collider* b = hb.Get(); b && b != a) physics.IgnoreCollision(a, b, false);
      if (walker && walker->activeInHierarchy() && capsule) physics.IgnoreCollision(a, capsule, true);
    }
  }
  for (const auto& h : bodies)
    if (dl::Rigidbody* rb = h.Get()) rb->SetKinematic(false);
  DropGun();
  ragdollState = false;
}

void CharacterDamage::DropGun() {
  dl::GameObject* gun = gunObj.Get();
  if (!gun) return;
  gun->SetActive(false);
  if (!gunItem) return;
  const dl::Transform& at = gun->transform();
  dl::GameObject* dropped = engine().Instantiate(gunItem, at.position(), at.rotation());
  gunInst = dropped;
  if (!dropped) return;
  dropped->transform().Rotate(kGunDropTurn);
  // The offset follows the character's forward, not the gun's, so the turn above does not change
  // its direction.
  dropped->transform().SetPosition(dropped->transform().position() + transform().forward() * kGunDropForward);
  // With a stay time of zero or less no removal timer is started here.
  if (gunStayTime > 0.0f)
    if (auto* pickup = dropped->GetComponent<dl::WeaponPickup>()) pickup->StartDestroyAfter(gunStayTime);
}

#include "combat/AiScript.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "combat/PlayerHarm.h"
#include "combat/RayCastShootingOfEnemy.h"
#include "level/GamePlayHandler.h"
#include "platform/anim/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Text.h"

namespace {
constexpr double kPermissionFlip = 2.0;  // real seconds
constexpr double kRemovalDelay = 2.0;    // game seconds
constexpr int kHitLoss = 30;
}  // namespace

void AiScript::Start() {
  navMeshAgent = gameObject()->GetComponent<dl::NavMeshAgent>();
  anim = gameObject()->GetComponent<dl::Animation>();
  if (!anim) anim = gameObject()->GetComponentInChildren<dl::Animation>();
  StartCoroutine(FirePermission());
  EnemyHealth = startHealth;
  if (dl::Animation* a = anim.Get()) a->Play("run");
}

// This toggles rather than sets. A shot clears the flag, so an enemy in range fires at 2 s, 4 s
// and 6 s; out of range the flag is on from 2 s to 4 s and off until 6 s.
dl::Task AiScript::FirePermission() {
  for (;;) {
    co_await dl::WaitForSecondsRealtime(kPermissionFlip);
    shootingCheck = !shootingCheck;
  }
}

void AiScript::Update() {
  const dl::GameObject* prey = target.Get();
  if (!prey) return;
  const glm::vec3 at = prey->transform().position();
  const float d = glm::distance(at, transform().position());
  distanceToTarget = d;
  if (EnemyHealth < 0) return;
  dl::NavMeshAgent* nav = navMeshAgent.Get();
  if (!shootingCheck) {
    if (nav) nav->SetDestination(at);
    return;
  }
  dl::Animation* a = anim.Get();
  // The permission flips on real time, also while the level stands still or after its result:
  // then the soldier holds his fire (and keeps the permission for when play goes on).
  if (d <= ShootingRange && !PlayerMayBeHurt(engine())) return;
  if (d <= ShootingRange) {
    if (nav) nav->SetDestination(transform().position());
    FaceTarget(at);
    if (a) a->Play("shoot");
    if (auto* gun = gameObject()->GetComponent<RayCastShootingOfEnemy>(); gun && gun->enabled())
      gun->ShootPlayer();
    shootingCheck = false;
    return;
  }
  if (a) {
    a->Stop("shoot");
    a->Play("run");
  }
}

void AiScript::FaceTarget(const glm::vec3& at) {
  // Turned about the vertical only: the figure stands upright and its gun, held level at chest
  // height, points at the target's body at any distance on the level's flat ground.
  dl::Transform& t = transform();
  glm::vec3 flat = at - t.position();
  flat.y = 0.0f;
  if (glm::dot(flat, flat) < 1e-12f) return;
  // quatLookAt turns the -Z axis along its argument, so the negated direction brings +Z onto the
  // target.
  t.SetRotation(glm::quatLookAt(-glm::normalize(flat), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void AiScript::EnemyDamage() {
  EnemyHealth -= kHitLoss;
  dl::Log::Write("Enemy Health:" + std::to_string(EnemyHealth));
  EnemyDie();
}

void AiScript::EnemyDie() {
  // From 100 the hits leave 70, 40, 10 and -20, so the fourth kills; removing_ keeps later hits
  // from scheduling, and counting, a second removal.
  if (EnemyHealth > 0 || removing_) return;
  removing_ = true;
  if (dl::Animation* a = anim.Get()) a->Play("Die");
  if (auto* gun = gameObject()->GetComponent<RayCastShootingOfEnemy>()) gun->SetEnabled(false);
  Invoke("DestroyEnemy", kRemovalDelay, [this] { DestroyEnemy(); });
}

void AiScript::DestroyEnemy() {
  if (GamePlayHandler* handler = GamePlayHandler::SharedInstance.Get()) {
    handler->EnemyKilledCounter += 1;
    if (dl::Text* label = enemyCount.Get()) label->text = std::to_string(handler->EnemyKilledCounter);
    // Checked after the counter has gone up, so this kill is included.
    handler->ChecklevelPass();
  } else {
    dl::Log::Write("AiScript: no gameplay handler to count the kill");
  }
  engine().Destroy(gameObject());
}

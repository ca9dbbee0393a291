// CharacterDamage: counting kills towards the level's target and the dead-body replacement.
#include <string>

#include "combat/CharacterDamage.h"
#include "combat/EnemyHandler.h"
#include "core/GameManager.h"
#include "level/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/ArrowProjectile.h"
#include "platform/fpskit/BodyRemover.h"
#include "platform/fpskit/NpcBrain.h"
#include "platform/fpskit/PlayClipAtPosition.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

namespace {
// The kill target of the level being played; false (logged) when the handler has no entry.
bool LevelTarget(const EnemyHandler& handler, int& target) {
  const GameManager* gm = GameManager::Instance.Get();
  // Levels count from 1 and the list from 0, so level 3 reads enemies[2]. Without a manager the
  // index is -1 and fails the range check below, which leaves target untouched.
  const int index = gm ? gm->SelectedLevel - 1 : -1;
  if (index < 0 || index >= static_cast<int>(handler.enemies.size())) {
    dl::Log::Write("CharacterDamage: no kill target for this level");
    return false;
  }
  target = handler.enemies[static_cast<size_t>(index)];
  return true;
}

constexpr float kSweepRadius = 0.2f;
constexpr float kSweepLength = 750.0f;
constexpr float kSweepPush = 10.0f;
constexpr float kChestPush = 10.0f;
}  // namespace

void CharacterDamage::PlayDieSound() {
  if (dieSound)
    dl::PlayClipAtPosition(engine(), dieSound, transform().position(), 1.0f, 1.0f, 1.0f, 1.0f, 500.0f);
}

void CharacterDamage::CountOnLabel(int count) {
  if (dl::Text* label = enemyCount.Get()) label->text = std::to_string(count);
}

// Counts one kill and then swaps the body. The order matters, because the replacement destroys
// this object or its parent. Without a deadReplacement the object stays in the scene.
void CharacterDamage::Die() {
  dl::Log::Write("NPC Death Called can increment count");
  if (EnemyHandler* handler = EnemyHandler::instance.Get()) {
    handler->enemykill += 1;
    CountOnLabel(handler->enemykill);
    int target = 0;
    // Equality fires on a single kill: with a target of 10 the tenth opens the panel and the
    // eleventh does not open it again. This road counts in enemykill, apart from the enemykiled
    // that EnemyDie uses.
    if (LevelTarget(*handler, target) && target == handler->enemykill) StartCoroutine(GameComplete());
  } else {
    dl::Log::Write("CharacterDamage: no kill counter in this scene");
  }
  PlayDieSound();
  if (deadReplacement) ReplaceWithDeadBody();
}

dl::Task CharacterDamage::GameComplete() {
  // Runs to its end as it starts, so the body's destruction right after cannot cancel it.
  if (UIManager* ui = UIManager::Instance.Get()) ui->OnLevelCompletePannelShow();
  co_return;
}

// Counts and sounds the death but leaves the object in place; LeaveDeadBody does the swap.
void CharacterDamage::EnemyDie(int value) {
  dl::Log::Write("NPC Death Called can increment count");
  if (EnemyHandler* handler = EnemyHandler::instance.Get()) {
    handler->enemykiled += value;
    dl::Log::Write("count Enemy: " + std::to_string(handler->enemykiled));
    CountOnLabel(handler->enemykiled);
    int target = 0;
    // A value above 1 can step over the target, as from 9 to 11 with a target of 10, so the test
    // is at or above. Kills after that ask for the panel again.
    if (LevelTarget(*handler, target) && handler->enemykiled >= target)
      if (UIManager* ui = UIManager::Instance.Get()) ui->DelayLevelComplete();
  } else {
    dl::Log::Write("CharacterDamage: no kill counter in this scene");
  }
  PlayDieSound();
}

bool CharacterDamage::LeaveDeadBody() {
  if (!deadReplacement) return false;
  ReplaceWithDeadBody();
  return true;
}

// Poses dst like src, matching children by name at each depth. The parent must be set before its
// children, since moving it afterwards would carry them along. A child without a namesake keeps
// its place relative to its parent, and when several share the name the first one counts.
void CharacterDamage::CopyTransformsRecurse(dl::Transform& src, dl::Transform& dst) {
  dst.SetPosition(src.position());
  dst.SetRotation(src.rotation());
  const dl::GameObject* from = src.gameObject();
  for (dl::GameObject* child : dst.gameObject()->children())
    for (dl::GameObject* namesake : from->children())
      if (namesake->name() == child->name()) {
        CopyTransformsRecurse(namesake->transform(), child->transform());
        break;
      }
}

// Swaps the living character for its dead body. Arrows are freed first, as they would be destroyed
// with it, and the pose is copied before the push, so that the sweep meets the body where the
// character stood. Destroying the old object comes last because the earlier steps still read from
// it.
void CharacterDamage::ReplaceWithDeadBody() {
  DropArrows();
  dl::Transform& self = transform();
  const glm::vec3 pos = self.position();
  const glm::quat rot = self.rotation();
  dl::GameObject* body = engine().Instantiate(deadReplacement, pos, rot);
  dead = body;
  if (blood) engine().Instantiate(blood, pos, rot);
  if (body) {
    // From here on the component refers to the dead body's remover, which may be null.
    RemoveBodyComponent = body->GetComponent<dl::BodyRemover>();
    CopyTransformsRecurse(self, body->transform());
    IgnorePlayerCapsule(*body);
    PushDeadBody(*body);
  } else {
    // With no body made, the old remover must not be switched on by HandOverRemover.
    RemoveBodyComponent.Reset();
  }
  HandOverRemover();
  dl::GameObject* doomed = gameObject();
  if (notParent && doomed->parent()) doomed = doomed->parent();
  engine().Destroy(doomed);
}

void CharacterDamage::DropArrows() {
  for (dl::ArrowProjectile* arrow : gameObject()->GetComponentsInChildren<dl::ArrowProjectile>(true)) {
    dl::GameObject* o = arrow->gameObject();
    // Detached with its world pose kept, so the arrow starts its fall from where it was stuck.
    o->SetParent(nullptr, true);
    // The arrow needs both changes: a kinematic body would not fall, and a trigger would pass
    // through the ground.
    if (dl::Rigidbody* rb = arrow->body.Get()) rb->SetKinematic(false);
    if (dl::BoxCollider* box = arrow->box.Get()) box->isTrigger = false;
    o->tag = "Usable";
    arrow->falling = true;
  }
}

// Keeps the player from bumping into the dead body. Inactive colliders are included, so parts
// switched on later are covered too.
void CharacterDamage::IgnorePlayerCapsule(dl::GameObject& root) {
  const dl::NpcBrain* brain = AIComponent.Get();
  const dl::CapsuleCollider* capsule = brain ? brain->playerCapsule() : nullptr;
  if (!capsule) return;
  auto& physics = engine().GetSystem<dl::PhysicsWorld>();
  for (dl::Collider* c : root.GetComponentsInChildren<dl::Collider>(true))
    physics.IgnoreCollision(c, capsule);
}

// Repeats the attack as a sweep and pushes the part it meets. If that gives no push, the loop
// below pushes every part after an explosion, or just the "Chest" after another attack.
void CharacterDamage::PushDeadBody(dl::GameObject& body) {
  auto& physics = engine().GetSystem<dl::PhysicsWorld>();
  // The living body is on its way out: its colliders must not stop the sweep short of the dead one.
  for (dl::Collider* c : gameObject()->GetComponentsInChildren<dl::Collider>()) c->SetEnabled(false);
  // Brings the poses just copied into the physics world before the sweep asks it.
  physics.SyncTransforms();
  dl::RaycastHit hit;
  // The radius forgives small differences in pose: a line that passes 0.15 beside a limb still
  // meets it.
  if (physics.SphereCast(attackerPos2, kSweepRadius, attackDir2, kSweepLength, raymask, hit))
    if (dl::Rigidbody* rb = hit.rigidbody.Get(); rb && attackDir2.x != 0.0f) {
      rb->AddForce(attackDir2 * kSweepPush, dl::ForceMode::Impulse);
      return;
    }
  const glm::vec3 center = myTransform ? myTransform->transform().position() : transform().position();
  for (dl::Rigidbody* rb : body.GetComponentsInChildren<dl::Rigidbody>()) {
    if (explosionCheck) {
      // Each part draws its own length between 4.5 and 7.5, so the parts don't all fly off alike.
      rb->AddForce(ExplosionPush(4.5f + 3.0f * Draw01()), dl::ForceMode::Impulse);
    } else if (rb->gameObject()->name() == "Chest") {
      const glm::vec3 away = center - attackerPos2;
      // An attack from the very centre has no direction, and normalizing a zero vector would give
      // NaN.
      if (glm::dot(away, away) > 1e-12f)
        rb->AddForce(glm::normalize(away) * kChestPush, dl::ForceMode::Impulse);
    }
  }
}

glm::vec3 CharacterDamage::ExplosionPush(float length) const {
  const glm::vec3 center = myTransform ? myTransform->transform().position() : glm::vec3(0.0f);
  // Lowering the blast by 2.5 lifts the push. For a blast 2.5 away at the same height, the
  // direction rises at 45 degrees, and a length of 6 gives about 4.24 outwards and 4.24 up.
  const glm::vec3 away = center - (attackerPos2 - 2.5f * glm::vec3(0.0f, 1.0f, 0.0f));
  if (glm::dot(away, away) < 1e-12f) return glm::vec3(0.0f);
  return glm::normalize(away) * length;
}

// Runs after RemoveBodyComponent has been pointed at the dead body. The character's own removeBody
// and bodyStayTime override what the dead body's prefab has set.
void CharacterDamage::HandOverRemover() {
  dl::BodyRemover* remover = RemoveBodyComponent.Get();
  if (!remover) return;
  if (removeBody) {
    remover->SetEnabled(true);
    remover->bodyStayTime = bodyStayTime;
  } else {
    remover->SetEnabled(false);
  }
}

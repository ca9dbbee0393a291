#pragma once
// Hit points and death of every damageable character of a level (zombies, the kit's NPCs and
// the Rake creature). Two roads bring damage in:
//   - ApplyDamage, the general road: body-part relays, explosions, arrows, NPC attacks. It alerts
//     the character's brain, knows backstabs and slow motion, and runs the death itself.
//   - ApplyplayerDamage, the player's weapon road: blood at the hit point and a plain deduction
//     clamped at 0; the zombie's own script watches for 0 and runs its removal.
// A death counts on the level's EnemyHandler and may complete the level (Die: enemykill, the
// panel at once on the exact target; EnemyDie: enemykiled, the delayed panel at or above it).
// A character with one rigid body or none is swapped for a dead body at death; one with more
// turns into a ragdoll (bodies kinematic while alive, simulated once dead, held gun dropped).
//
// One component, three files: CharacterDamage.cpp (set-up and the damage roads),
// CharacterDeath.cpp (kill counting and the dead-body replacement), CharacterRagdoll.cpp.
#include <functional>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/fpskit/DamageReceiver.h"
#include "platform/physics/PhysicsTypes.h"

namespace dl {
class BodyRemover;
class Image;
class NpcBrain;
class Rigidbody;
class Text;
}  // namespace dl

class CharacterDamage : public dl::DamageReceiver {
 public:
  dl::Prefab bloodPartical;              // spawned where the player's weapon hits
  dl::Handle<dl::NpcBrain> AIComponent;  // looked up when empty
  dl::Handle<dl::BodyRemover> RemoveBodyComponent;
  bool IsRake = false;
  float hitPoints = 100.0f;
  float initialHitPoints = 0.0f;      // taken when enabled
  float attackForce = 0.1f;           // ragdoll push scale
  dl::Prefab gunItem;                 // pickup dropped by a ragdolling character
  dl::Handle<dl::GameObject> gunObj;  // the gun in its hand
  dl::Handle<dl::GameObject> gunInst;
  std::vector<dl::Handle<dl::Rigidbody>> bodies;  // more than one: the character has a ragdoll
  bool ragdollActive = false;
  bool ragdollState = false;
  dl::Prefab deadReplacement;
  dl::Handle<dl::GameObject> dead;
  dl::Prefab blood;
  dl::AudioClipPtr dieSound;
  bool notParent = false;  // death destroys the parent object instead of this one
  bool removeBody = false;
  float bodyStayTime = 15.0f;
  float gunStayTime = -1.0f;  // 0 or less keeps a dropped gun
  float sloMoDeathChance = 0.0f;
  bool sloMoBackstab = true;
  float sloMoDeathTime = 0.9f;
  float sloMoBackstabTime = 0.9f;
  glm::vec3 attackerPos2{0.0f};
  glm::vec3 attackDir2{0.0f};
  dl::Handle<dl::GameObject> myTransform;
  bool explosionCheck = false;
  uint32_t raymask = dl::LayerBit(13);
  dl::Handle<dl::Text> enemyCount;
  dl::Handle<dl::Image> EnemyLifeBar;

  // Uniform draws from [0, 1) for the slow-motion chance and the push lengths; a fixed seed by
  // default, so headless runs repeat. Tests may replace it.
  std::function<float()> random01;

  CharacterDamage();

  // --- Damage roads (CharacterDamage.cpp) -----------------------------------------------------
  void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                   dl::GameObject* attacker, bool isPlayer, bool isExplosion, dl::Rigidbody* hitBody,
                   float bodyForce) override;
  void ApplyplayerDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                         dl::GameObject* attacker, bool isPlayer, bool isExplosion, dl::Rigidbody* hitBody,
                         float bodyForce);
  void KillRake();
  // Hit points over the hit points it was enabled with; 0 when it was enabled with none.
  float HealthFraction() const;

  // --- Death and bodies (CharacterDeath.cpp) --------------------------------------------------
  void Die();
  void EnemyDie(int value);
  dl::Task GameComplete();
  // The dead-body replacement on its own, without counting a kill (the zombie's removal counts
  // through EnemyDie first): false, and nothing done, without a deadReplacement.
  bool LeaveDeadBody();
  static void CopyTransformsRecurse(dl::Transform& src, dl::Transform& dst);

  // --- Ragdoll (CharacterRagdoll.cpp) ---------------------------------------------------------
  void RagDollDie(dl::Rigidbody* hitBody, float bodyForce);
  dl::Task ApplyForce(dl::Handle<dl::Rigidbody> body, float force);

  bool hasRagdoll() const { return bodies.size() > 1; }

  void OnEnable() override;
  void Update() override;

 private:
  float Draw01();
  bool AlertBrain(dl::NpcBrain& brain, dl::GameObject* attacker, bool isPlayer);
  void Deduct(dl::NpcBrain* brain, float damage);
  void Death(bool isPlayer, dl::Rigidbody* hitBody, float bodyForce);
  void StartSlowMotion(float seconds);
  void PlayDieSound();
  void CountOnLabel(int count);
  // Dead-body replacement, phase by phase.
  void ReplaceWithDeadBody();
  void DropArrows();
  void IgnorePlayerCapsule(dl::GameObject& root);
  void PushDeadBody(dl::GameObject& body);
  void HandOverRemover();
  // Ragdoll physics switch.
  void SwitchPhysics();
  void HoldRagdoll();
  void ReleaseRagdoll();
  void DropGun();
  glm::vec3 ExplosionPush(float length) const;

  std::mt19937 rng_{0x5eed};
};

// CharacterDamage: set-up when enabled and the two damage roads.
#include "combat/CharacterDamage.h"

#include <algorithm>

#include "combat/CombatText.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/BodyRemover.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/NpcBrain.h"
#include "platform/fpskit/Weapon.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

using combattext::Num;
using combattext::Vec;

namespace {
// Below this share of its starting hit points a hit makes the brain turn on its attacker.
constexpr float kAlertThreshold = 0.65f;
// The flat loss of an "Enemy"-tagged character per general-road hit.
constexpr float kEnemyTagLoss = 50.0f;
constexpr float kBackstabFactor = 32.0f;

// The search starts at the object itself and climbs through its parents, so an attacker given as a
// limb or a held object still leads to the character that owns it. The nearest brain wins. A null
// object or a chain without a brain gives nullptr.
dl::NpcBrain* BrainOf(dl::GameObject* o) {
  for (; o; o = o->parent())
    if (auto* b = o->GetComponent<dl::NpcBrain>()) return b;
  return nullptr;
}
}  // namespace

CharacterDamage::CharacterDamage() {
  // The draws share rng_ and its fixed seed, so each draw made or skipped shifts the values that
  // later ones get.
  random01 = [this] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); };
}

float CharacterDamage::Draw01() {
  // An emptied random01 gives the middle of the range, so callers need no check of their own.
  return random01 ? random01() : 0.5f;
}

void CharacterDamage::OnEnable() {
  dl::GameObject* self = gameObject();
  myTransform = self;
  RemoveBodyComponent = self->GetComponent<dl::BodyRemover>();
  // The living character's remover must not run. At death HandOverRemover switches on the one that
  // belongs to the dead body.
  if (dl::BodyRemover* remover = RemoveBodyComponent.Get(); remover && removeBody) remover->SetEnabled(false);
  if (!AIComponent) AIComponent = self->GetComponent<dl::NpcBrain>();
  // The base is taken again at each enabling: a character re-enabled with 40 of 100 points left
  // measures against 40 and counts as unhurt.
  initialHitPoints = hitPoints;
  if (dl::Image* bar = EnemyLifeBar.Get()) bar->SetFillAmount(1.0f);
  // Without the clear, a second enabling would list each body twice, and hasRagdoll() would then
  // take a character with one body for a ragdoll. The list must be filled before Think asks.
  bodies.clear();
  for (dl::Rigidbody* rb : self->GetComponentsInChildren<dl::Rigidbody>()) bodies.emplace_back(rb);
  // Only a ragdoll has a physics switch to run every frame.
  Think(hasRagdoll() ? dl::ThinkUpdate : dl::ThinkNone);
}

float CharacterDamage::HealthFraction() const {
  // A character enabled with no hit points has no base to measure against: it counts as unhurt.
  return initialHitPoints > 0.0f ? hitPoints / initialHitPoints : 1.0f;
}

// Takes one hit from check to death. The order matters: the losses come first, then the attack is
// stored for the body's push, and Death comes last because it can destroy this object. A tagged
// character pays the flat loss on top of the damage: with 100 points, a hit of 30 leaves 100 - 50
// - 30 = 20, and the next one kills.
void CharacterDamage::ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                                  dl::GameObject* attacker, bool isPlayer, bool isExplosion,
                                  dl::Rigidbody* hitBody, float bodyForce) {
  dl::Log::Write("DAM : " + Num(damage) + "   " + Vec(attackerPos) + "Player :" + combattext::Bool(isPlayer));
  dl::Log::Write("NPC Damaage");
  // Stops a character that has already died from dying, and being counted, again.
  if (hitPoints <= 0.0f) {
    dl::Log::Write("Returning");
    return;
  }
  dl::NpcBrain* brain = AIComponent.Get();
  const bool enemyTagged = gameObject()->tag == "Enemy";
  if (enemyTagged) {
    hitPoints -= kEnemyTagLoss;
    if (IsRake) hitPoints -= damage;
  } else if (IsRake) {
    hitPoints -= damage;
  } else {
    // A character with neither the tag nor a brain takes nothing on this road.
    if (!brain) return;
    // The share is measured before this hit is deducted. With 100 points to start, a hit of 40
    // leaves 60 without an alert; the next hit finds 0.6, below 0.65, and alerts. Tagged
    // characters don't come through here.
    if (!brain->damaged && !brain->huntPlayer && HealthFraction() < kAlertThreshold && attacker &&
        !isExplosion)
      AlertBrain(*brain, attacker, isPlayer);
  }
  // Catches a lethal hit before Deduct, so such a hit ends at exactly 0 and starts no backstab
  // slow motion.
  if (hitPoints - damage <= 0.0f) {
    hitPoints = 0.0f;
  } else if (!IsRake) {
    // A tagged character without a brain keeps the flat loss and goes no further.
    if (!brain) return;
    Deduct(brain, damage);
  }
  // PushDeadBody and ExplosionPush read these three after the hit is over, so they must be set
  // before Death.
  attackerPos2 = attackerPos;
  attackDir2 = attackDir;
  explosionCheck = isExplosion;
  if (!IsRake) {
    if (!brain) return;  // zeroed, tagged and brainless: its own script sees the 0
    brain->lastAttackTime = time().time;
  }
  // Also catches a backstab, which can turn a hit that passed the lethal test above into a fatal
  // one.
  if (hitPoints > 0.0f) return;
  Death(isPlayer, hitBody, bodyForce);
}

// Points the brain at whoever hurt it. A false return means that the brain was left exactly as it
// was.
bool CharacterDamage::AlertBrain(dl::NpcBrain& brain, dl::GameObject* attacker, bool isPlayer) {
  if (isPlayer) {
    if (brain.ignoreFriendlyFire) return false;
    brain.target = brain.playerWalker();
    const dl::CapsuleCollider* capsule = brain.playerCapsule();
    brain.targetEyeHeight = capsule ? capsule->height * 0.25f : 0.0f;
    brain.playerAttacked = true;
    // The player is followed through target alone, so a brain kept from an earlier fight with
    // another character must go.
    brain.targetBrain.Reset();
    brain.damaged = true;
    return true;
  }
  dl::NpcBrain* other = BrainOf(attacker);
  // An attacker without a brain, or one of the same faction, provokes nothing.
  if (!other || other->factionNum == brain.factionNum) return false;
  brain.target = attacker;
  brain.targetBrain = other;
  brain.targetEyeHeight = other->eyeHeight;
  brain.damaged = true;
  return true;
}

// A backstab needs both the player behind and a melee swing under way. A hit of 10 then costs 320
// points; otherwise it costs the plain 10. The caller has already dealt with hits whose plain
// damage kills.
void CharacterDamage::Deduct(dl::NpcBrain* brain, float damage) {
  const dl::Weapon* weapon = brain->playerWeapon();
  const bool swinging = weapon && (weapon->meleeSwingDelay() > 0.0f || weapon->meleeActive());
  if (brain->playerIsBehind && swinging) {
    hitPoints -= kBackstabFactor * damage;  // may go below 0
    if (sloMoBackstab) StartSlowMotion(sloMoBackstabTime);
    return;
  }
  hitPoints -= damage;
}

// Picks one ending: a Rake only stops walking and counts no kill here, a character with several
// bodies becomes a ragdoll, and the others go through Die.
void CharacterDamage::Death(bool isPlayer, dl::Rigidbody* hitBody, float bodyForce) {
  if (IsRake) {
    dl::Log::Write("Died");
    KillRake();
    return;
  }
  dl::NpcBrain* brain = AIComponent.Get();
  if (brain) brain->StopVoice();
  // The draw is below 1, so a chance of 1 always slows time. It is made only for the player's
  // kills.
  if (isPlayer && sloMoDeathChance >= Draw01()) StartSlowMotion(sloMoDeathTime);
  if (hasRagdoll()) {
    if (ragdollActive) return;
    RagDollDie(hitBody, bodyForce);
    return;
  }
  Die();
}

// The player is reached through the brain, so without either of them nothing happens.
void CharacterDamage::StartSlowMotion(float seconds) {
  const dl::NpcBrain* brain = AIComponent.Get();
  if (dl::FpsPlayer* player = brain ? brain->player() : nullptr) player->StartBulletTime(seconds);
}

void CharacterDamage::KillRake() {
  if (auto* agent = gameObject()->GetComponent<dl::NavMeshAgent>()) agent->isStopped = true;
}

// Blood comes before the check for 0, so a character at 0 points still bleeds when hit. Reaching 0
// here does not call Death, and the attack is not stored for a later push of the body.
void CharacterDamage::ApplyplayerDamage(float damage, const glm::vec3& /*attackDir*/,
                                        const glm::vec3& attackerPos, dl::GameObject* /*attacker*/,
                                        bool /*isPlayer*/, bool /*isExplosion*/, dl::Rigidbody* /*hitBody*/,
                                        float /*bodyForce*/) {
  if (bloodPartical) engine().Instantiate(bloodPartical, attackerPos);
  dl::Log::Write("ApplayPlayerD");
  if (hitPoints <= 0.0f) {
    dl::Log::Write("Returning");
    return;
  }
  // The clamp keeps the result at exactly 0: 20 points less 50 gives 0, not -30.
  hitPoints = std::max(hitPoints - damage, 0.0f);
  dl::Log::Write(" AttackPos: " + Vec(attackerPos) + " value hit point: " + Vec(transform().position()));
  dl::Log::Write(" hit point: " + Num(hitPoints) + " intial hit point: " + Num(initialHitPoints) +
                 " value hit point: " + Num(HealthFraction()));
}

#include "combat/EnemyScript.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "combat/CharacterDamage.h"
#include "combat/PlayerHarm.h"
#include "core/AudioClipsSource.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kWaypointReach = 2.0f;
constexpr float kZombieSevenWalk = 1.5f;
constexpr float kZombieSevenRun = 2.5f;
constexpr double kFirstDecision = 0.3;
constexpr double kRemovalDelay = 0.35;
constexpr float kSameGoal = 0.05f;  // metres; the agent re-plans for nothing nearer
}  // namespace

void EnemyScript::Head(dl::NavMeshAgent& nav, const glm::vec3& to) {
  // An agent without a path is sent even to an unchanged goal, because its old destination does
  // not show that it is still moving.
  if (nav.hasPath() && glm::distance(nav.destination(), to) < kSameGoal) return;
  nav.SetDestination(to);
}

bool EnemyScript::NamedSeven() const {
  return gameObject()->name() == "zombie 7";
}

void EnemyScript::Start() {
  FirstEnemyWaypoints.clear();
  for (dl::GameObject* w : engine().FindGameObjectsWithTag("Waypoints")) FirstEnemyWaypoints.emplace_back(w);
  anim = gameObject()->GetComponent<dl::Animator>();
  if (!anim) anim = gameObject()->GetComponentInChildren<dl::Animator>();
  agent = gameObject()->GetComponent<dl::NavMeshAgent>();
  hp_ = gameObject()->GetComponent<CharacterDamage>();
  InvokeRepeating("SetDestination", kFirstDecision, decisionDelay, [this] { SetDestination(); });
  if (currentState == EnemyStates::Patrolling && !FirstEnemyWaypoints.empty()) {
    // A scene may set an index past the list: with 5 waypoints, 9 becomes 4. The list must not be
    // empty here, or the upper bound would be -1.
    currentWaypoint = std::clamp(currentWaypoint, 0, static_cast<int>(FirstEnemyWaypoints.size()) - 1);
    if (dl::NavMeshAgent* a = agent.Get())
      if (const dl::GameObject* w = FirstEnemyWaypoints[static_cast<size_t>(currentWaypoint)].Get())
        a->SetDestination(w->transform().position());
  }
  // Spread the far zombies' decision frames so they do not all think on the same one.
  frameSalt_ = static_cast<long long>(gameObject()->slot());
}

void EnemyScript::Update() {
  if (!EnemyAlive) {
    if (dl::GameObject* fx = DestroyPartical.Get()) fx->SetActive(true);
    // Update keeps running during the removal delay, so the flag keeps a second coroutine from
    // counting the kill twice.
    if (!removing_) {
      removing_ = true;
      StartCoroutine(DestroyMe());
    }
    return;
  }
  // The rest of this frame still runs; removal begins on the next Update.
  if (const CharacterDamage* hp = hp_.Get(); hp && hp->hitPoints == 0.0f) EnemyAlive = false;
  const dl::GameObject* prey = objectToChase.Get();
  // A missing target reads as extremely far away, so Decide chooses Patrolling.
  const float d = prey ? glm::distance(transform().position(), prey->transform().position()) : 1e30f;
  // This comes before the early return so that steering detail follows the view even on frames
  // without a decision.
  SetDetail(d);
  if (Waiting(d)) return;
  if (FirstEnemyWaypoints.empty()) {
    if (dl::Animator* a = anim.Get()) a->SetTrigger("isIdle");
    dl::Log::Write("''''''''''''Enemy idle");
  } else {
    Decide(d);
  }
  Patrol();
}

// Both distances must be exceeded: with 15 and 40, a zombie at 30 still decides every frame.
bool EnemyScript::Far(float distance) const {
  return EnemyAlive && currentState == EnemyStates::Patrolling && distance > AreaToChase &&
         distance > thinkNearDistance;
}

// A farThinkEvery of 0 or 1 turns the throttle off, which also keeps zero out of the modulo. With
// 4 and a salt of 6, the zombie decides on frames 2, 6 and 10.
bool EnemyScript::Waiting(float distance) {
  // Beyond both the chase radius and earshot nothing the zombie decides differs from frame to
  // frame but the moment it notices a waypoint reached, which may come a few frames late.
  if (farThinkEvery <= 1 || !Far(distance)) return false;
  return (time().frameCount + frameSalt_) % farThinkEvery != 0;
}

void EnemyScript::SetDetail(float distance) {
  dl::NavMeshAgent* nav = agent.Get();
  if (!nav) return;
  // Whether the figure is posed is the eye's verdict of the last frame; one frame of steering
  // missed by a zombie that just came into view does not show.
  const dl::Animator* a = anim.Get();
  // Without an animator the agent keeps its full steering.
  nav->lowDetail = a && !a->writePose() && Far(distance);
}

void EnemyScript::Decide(float d) {
  dl::Animator* a = anim.Get();
  dl::NavMeshAgent* nav = agent.Get();
  if (d <= AreaToChase) heardAt_.reset();  // the player itself is in reach now
  if (d > AreaToChase && FollowHearing()) {
    Chase();
  } else if (d > AreaToChase) {
    currentState = EnemyStates::Patrolling;
    if (nav) nav->speed = NamedSeven() ? kZombieSevenWalk : agentWalkSpeed;
    if (a) a->SetTrigger("isWalking");
  } else if (d <= AreaToCatch) {
    if (UpdateCheck) return;
    FaceTarget();
    if (a) a->SetTrigger("isAttacking");
    currentState = EnemyStates::Catch;
    if (nav) Head(*nav, transform().position());
  } else {
    Chase();
  }
}

void EnemyScript::Chase() {
  currentState = EnemyStates::Chasing;
  if (dl::Animator* a = anim.Get()) {
    a->SetTrigger("isRunning");
    a->ResetTrigger("isIdle");
    a->ResetTrigger("isAttacking");
    a->ResetTrigger("isWalking");
  }
  if (dl::NavMeshAgent* nav = agent.Get()) nav->speed = NamedSeven() ? kZombieSevenRun : agentRunSpeed;
  SetDestination();
}

bool EnemyScript::FollowHearing() {
  if (!heardAt_) return false;
  const glm::vec3 here = transform().position();
  const glm::vec2 left(heardAt_->x - here.x, heardAt_->z - here.z);
  if (time().time - heardWhen_ > heardFor || glm::length(left) < kWaypointReach) heardAt_.reset();
  return heardAt_.has_value();
}

bool EnemyScript::HearGunfire(const glm::vec3& at) {
  if (!EnemyAlive || hearingRadius <= 0.0f || glm::distance(transform().position(), at) > hearingRadius)
    return false;
  heardAt_ = at;
  heardWhen_ = time().time;
  return true;
}

void EnemyScript::Patrol() {
  if (currentState != EnemyStates::Patrolling || FirstEnemyWaypoints.empty()) return;
  const int count = static_cast<int>(FirstEnemyWaypoints.size());
  // The index and the list are both public, so the range is enforced again before indexing.
  currentWaypoint = std::clamp(currentWaypoint, 0, count - 1);
  const dl::GameObject* w = FirstEnemyWaypoints[static_cast<size_t>(currentWaypoint)].Get();
  if (w && glm::distance(transform().position(), w->transform().position()) < kWaypointReach) {
    // The beat is a loop: with 3 waypoints, index 2 is followed by 0.
    currentWaypoint = (currentWaypoint + 1) % count;
    w = FirstEnemyWaypoints[static_cast<size_t>(currentWaypoint)].Get();
  }
  if (w)
    if (dl::NavMeshAgent* nav = agent.Get()) Head(*nav, w->transform().position());
}

void EnemyScript::SetDestination() {
  if (currentState == EnemyStates::Chasing) {
    dl::NavMeshAgent* nav = agent.Get();
    const dl::GameObject* prey = objectToChase.Get();
    if (nav && heardAt_)
      Head(*nav, *heardAt_);
    else if (nav && prey)
      Head(*nav, prey->transform().position());
    return;
  }
  if (dl::Rigidbody* rb = enemy.Get()) rb->SetConstraints(dl::FreezeAll);
}

void EnemyScript::FaceTarget() {
  const dl::GameObject* prey = objectToChase.Get();
  if (!prey) return;
  dl::Transform& t = transform();
  const glm::vec3 to = prey->transform().position() - t.position();
  // Normalizing a zero vector would put NaN into the rotation.
  if (glm::dot(to, to) < 1e-12f) return;
  const glm::vec3 v = glm::normalize(to);
  const glm::vec3 flat(v.x, 0.0f, v.z);
  // A target straight above or below gives no horizontal direction, so the zombie keeps its
  // facing.
  if (glm::dot(flat, flat) < 1e-12f) return;
  // quatLookAt looks down -Z; a zombie's forward is +Z.
  const glm::quat aim = glm::quatLookAt(-glm::normalize(flat), glm::vec3(0.0f, 1.0f, 0.0f));
  // A 16 ms frame gives 16, clamped to 1, so the turn completes at once; only frames under 1 ms
  // turn partway, and a zero time step does not turn at all.
  const float k = std::clamp(time().deltaTime * 1000.0f, 0.0f, 1.0f);
  t.SetRotation(glm::slerp(t.rotation(), aim, k));
}

void EnemyScript::applayDamg() {
  // A zombie killed in its swing lands nothing; nor does any blow on a paused or decided level.
  if (!EnemyAlive || !PlayerMayBeHurt(engine())) return;
  if (const CharacterDamage* hp = hp_.Get(); hp && hp->hitPoints <= 0.0f) return;
  dl::GameObject* prey = objectToChase.Get();
  if (!prey) return;
  // The zombie as the attacker: the body only hands it to the hurt feedback (where the blow came from).
  if (auto* body = prey->GetComponent<dl::FpsPlayer>()) body->ApplyDamage(blowDamage, gameObject(), false);
}

dl::Task EnemyScript::DestroyMe() {
  co_await dl::WaitForSeconds(kRemovalDelay);
  if (const AudioClipsSource* clips = AudioClipsSource::Instance.Get(); clips && clips->zombideath)
    if (dl::AudioUtility* audio = dl::AudioUtility::Existing()) audio->PlayEffect(clips->zombideath);
  CharacterDamage* hp = hp_.Get();
  if (hp) hp->EnemyDie(1);
  // The dead-body road ends by destroying the zombie itself.
  if (!hp || !hp->LeaveDeadBody()) engine().Destroy(gameObject());
}

#pragma once
// One zombie: walks the level's waypoints, runs at the player within AreaToChase, stands and
// swings within AreaToCatch, and hurts the player only through applayDamg, which the scene binds
// to the attack animation's hit event (so blowDamage lands when the arms do). When its hit
// points (the CharacterDamage on the same object) reach exactly 0 it lights its death effect,
// and 0.35 s later counts its kill with EnemyDie(1) and is removed, leaving its dead body when
// its CharacterDamage has a deadReplacement.
//
// It also hears gunfire: a shot within hearingRadius sends it running to where the shot was
// fired (a chase whose destination is that spot instead of the player) until it gets there, the
// hearing is older than heardFor seconds, or the player comes within AreaToChase, where the
// ordinary chase takes over.
//
// The state is decided again every frame from the distance alone. SetDestination also runs as
// a repeating decision tick (0.3 s after the start, then every decisionDelay seconds): it
// refreshes the chase and otherwise freezes the zombie's rigid body for good.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "combat/EnemyStates.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace dl {
class Animator;
class NavMeshAgent;
class Rigidbody;
}  // namespace dl

class CharacterDamage;

class EnemyScript : public dl::Component {
 public:
  EnemyScript() { Think(dl::ThinkUpdate); }

  dl::Handle<dl::NavMeshAgent> agent;  // looked up at start
  float AreaToChase = 15.0f;
  float AreaToCatch = 1.6f;
  dl::Handle<dl::Rigidbody> enemy;
  float decisionDelay = 1.0f;
  dl::Handle<dl::GameObject> objectToChase;
  std::vector<dl::Handle<dl::GameObject>> FirstEnemyWaypoints;  // the scene's "Waypoints" objects
  float agentWalkSpeed = 1.2f;
  float agentRunSpeed = 3.0f;
  float blowDamage = 10.0f;    // taken from the player by each landed swing
  float hearingRadius = 0.0f;  // metres; 0: deaf to gunfire
  float heardFor = 20.0f;      // seconds a heard shot draws it
  bool EnemyAlive = true;
  int currentWaypoint = 0;
  dl::Handle<dl::Animator> anim;  // looked up at start
  bool UpdateCheck = false;       // set: never starts an attack
  dl::Handle<dl::GameObject> DestroyPartical;
  EnemyStates currentState = EnemyStates::Patrolling;

  // Far-away zombies that can neither see nor hear the player decide less often; every
  // decision that matters to the player (within this distance) is taken every frame.
  float thinkNearDistance = 40.0f;
  int farThinkEvery = 4;  // frames between decisions beyond thinkNearDistance
  // Such a zombie whose figure is also out of the eye's view (it is not posed) walks its beat
  // without the crowd's steering round others (NavMeshAgent::lowDetail).

  void applayDamg();
  // A shot fired at `at`: heard when alive and within hearingRadius. True when heard.
  bool HearGunfire(const glm::vec3& at);
  bool hunting() const { return heardAt_.has_value(); }
  void SetDestination();
  void FaceTarget();
  dl::Task DestroyMe();

  bool removalStarted() const { return removing_; }

  void Start() override;
  void Update() override;

 private:
  void Decide(float distance);
  void Chase();
  bool FollowHearing();  // heading for a heard shot; false once it is given up
  void Patrol();
  bool NamedSeven() const;
  bool Far(float distance) const;  // patrolling, beyond the chase radius and earshot
  bool Waiting(float distance);
  void SetDetail(float distance);
  // Sends the agent on unless it is already headed (nearly) there: the agent would not re-plan
  // for so small a change anyway.
  void Head(dl::NavMeshAgent& nav, const glm::vec3& to);

  dl::Handle<CharacterDamage> hp_;
  std::optional<glm::vec3> heardAt_;  // where the last heard shot was fired
  double heardWhen_ = 0.0;
  bool removing_ = false;
  long long frameSalt_ = 0;
};

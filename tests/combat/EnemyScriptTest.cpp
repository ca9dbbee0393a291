// A zombie's decisions from the distance to its prey, its patrol round the level's waypoints, the
// fixed speeds of "zombie 7", and its removal once its hit points reach 0.
#include <gtest/gtest.h>

#include "combat/CharacterDamage.h"
#include "combat/EnemyScript.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/CombatRig.h"

namespace {

// Stands one zombie and one prey marker on the floor, moves the prey to a chosen distance, steps
// frames and reads the zombie's state, triggers, speed and destination. The fixture's pointers to
// body, animator, hit points, prey and death effect refer to the newest zombie. Tests that want a
// patrol place the waypoints first, because a zombie without them idles. When the hit points reach
// 0 a removal runs over the following frames and ends by counting one kill and destroying the
// zombie; if the object is destroyed earlier, nothing is counted.
class EnemyScriptTest : public dltest::CombatRig {
 protected:
  // A zombie at `at` hunting a marker at `prey` (both on the floor), with the level's waypoints.
  EnemyScript* Zombie(glm::vec3 at, glm::vec3 prey, const char* name = "zombie 1") {
    target = engine.CreateObject("Prey");
    target->transform().localPosition = prey;
    engine.BeginBatch();
    dl::GameObject* o = engine.CreateObject(name);
    o->tag = "Enemy";
    o->transform().localPosition = at;
    o->AddComponent<dl::NavMeshAgent>()->speed = 0.01f;  // stays where the case put it
    body = o->AddComponent<dl::Rigidbody>();
    body->SetKinematic(true);
    o->AddComponent<dl::CapsuleCollider>()->center = {0, 1, 0};
    anim = o->AddComponent<dl::Animator>();
    dl::AnimatorController c;
    for (const char* t : {"isWalking", "isRunning", "isAttacking", "isIdle"}) c.AddTrigger(t);
    // A single state with no transitions, so nothing in this controller uses up a trigger before
    // the test reads it.
    c.AddState("pose", nullptr);
    anim->SetController(std::move(c));
    hp = o->AddComponent<CharacterDamage>();
    hp->enemyCount = label;
    auto* z = o->AddComponent<EnemyScript>();
    // The distances in the tests are chosen against these radii: more than 10 patrols, 10 down to
    // just above 2 chases, and 2 or less catches.
    z->AreaToChase = 10.0f;
    z->AreaToCatch = 2.0f;
    // Walking and running differ from each other and from the agent's starting 0.01, so the speed
    // read back tells which branch ran.
    z->agentWalkSpeed = 1.1f;
    z->agentRunSpeed = 3.3f;
    z->enemy = body;
    z->objectToChase = target;
    puff = engine.CreateObject("DeathPuff", o);
    // Starts switched off, so that a test can see the moment the script lights it.
    puff->SetActive(false);
    z->DestroyPartical = puff;
    engine.EndBatch();
    return z;
  }
  // The order of creation is the order of the patrol: the first point listed has index 0.
  void Waypoints(std::initializer_list<glm::vec3> points) {
    for (const glm::vec3& p : points) {
      dl::GameObject* w = engine.CreateObject("Waypoint");
      w->tag = "Waypoints";
      w->transform().localPosition = p;
    }
  }
  dl::NavMeshAgent* Agent(EnemyScript* z) { return z->gameObject()->GetComponent<dl::NavMeshAgent>(); }

  dl::GameObject* target = nullptr;
  dl::GameObject* puff = nullptr;
  dl::Rigidbody* body = nullptr;
  dl::Animator* anim = nullptr;
  CharacterDamage* hp = nullptr;
};

TEST_F(EnemyScriptTest, TheDistanceDecidesTheStateEveryFrame) {
  struct Case {
    const char* name;
    float distance;
    bool updateCheck;
    EnemyStates state;
    const char* trigger;
    float speed;
  };
  // Both radii include their own edge. An expected speed of 0.01 means that the script left the
  // agent's speed as the test had set it, and a null trigger means that none is checked for.
  const Case cases[] = {
      {"beyond the chase radius: patrol", 10.5f, false, EnemyStates::Patrolling, "isWalking", 1.1f},
      {"exactly at the chase radius: chase", 10.0f, false, EnemyStates::Chasing, "isRunning", 3.3f},
      {"between the radii: chase", 5.0f, false, EnemyStates::Chasing, "isRunning", 3.3f},
      {"exactly at the catch radius: catch", 2.0f, false, EnemyStates::Catch, "isAttacking", 0.01f},
      {"within the catch radius with UpdateCheck: goes on patrolling", 1.0f, true, EnemyStates::Patrolling,
       nullptr, 0.01f},
  };
  Waypoints({{-20, 0, -20}, {20, 0, -20}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The prey begins 60 away, so the settling frame is spent patrolling.
    EnemyScript* z = Zombie({0, 0, 0}, {0, 0, -60});
    z->UpdateCheck = c.updateCheck;
    Frames(1);  // on the walkable surface now; the prey steps up to it, level with it
    // The settling frame has already made a decision. State and speed are put back so that what is
    // read later comes from the measured frame alone.
    z->currentState = EnemyStates::Patrolling;
    Agent(z)->speed = 0.01f;
    // Measured from where the zombie now stands, because the edge cases depend on a distance of
    // exactly 10 or 2.
    target->transform().SetPosition(z->transform().position() + glm::vec3(c.distance, 0, 0));
    Frames(1);
    EXPECT_EQ(z->currentState, c.state);
    if (c.trigger) {
      EXPECT_TRUE(anim->GetTrigger(c.trigger));
    }
    if (c.state == EnemyStates::Chasing) {
      // The settling frame's patrol set this trigger, so the chase must have cleared it.
      EXPECT_FALSE(anim->GetTrigger("isWalking"));
      EXPECT_NEAR(glm::distance(Agent(z)->destination(), target->transform().position()), 0.0f, 1e-4f);
    }
    if (c.state == EnemyStates::Catch) {
      // Its own position as destination is how a catching zombie stands still.
      EXPECT_NEAR(glm::distance(Agent(z)->destination(), z->transform().position()), 0.0f, 0.05f);
      EXPECT_GT(glm::dot(z->transform().forward(), glm::vec3(1, 0, 0)), 0.999f);  // turned to its prey
    }
    if (c.updateCheck) {
      // At distance 1 it would attack, but UpdateCheck holds the catch back.
      EXPECT_FALSE(anim->GetTrigger("isAttacking"));
    }
    EXPECT_FLOAT_EQ(Agent(z)->speed, c.speed);
    engine.Destroy(z->gameObject());
    engine.Destroy(target);
    Frames(1);
  }
}

// Only a patrolling zombie beyond earshot whose figure the eye does not pose walks without
// steering round the others; it steers again the frame it is posed or the prey comes near.
TEST_F(EnemyScriptTest, OnlyAFarUnseenZombieWalksInLowDetail) {
  struct Case {
    const char* name;
    float distance;
    bool posed;
    bool lowDetail;
  };
  // The first and third cases differ in distance alone, which puts the limit of earshot between 30
  // and 60. At 8 the prey is inside the chase radius of 10.
  const Case cases[] = {
      {"far and unseen", 60.0f, false, true},
      {"far but in view", 60.0f, true, false},
      {"unseen but within earshot", 30.0f, false, false},
      {"unseen and chasing", 8.0f, false, false},
  };
  Waypoints({{-20, 0, -20}, {20, 0, -20}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyScript* z = Zombie({0, 0, 0}, {0, 0, -60});
    Frames(1);
    target->transform().SetPosition(z->transform().position() + glm::vec3(c.distance, 0, 0));
    anim->SetWritePose(c.posed);
    Frames(1);
    EXPECT_EQ(Agent(z)->lowDetail, c.lowDetail);
    // The prey has not moved, so in the far unseen case posing the figure is the only thing that
    // can end low detail.
    anim->SetWritePose(true);
    Frames(1);
    EXPECT_FALSE(Agent(z)->lowDetail) << "posed again: steers again";
    z->gameObject()->SetActive(false);
  }
}

TEST_F(EnemyScriptTest, ZombieSevenWalksAndRunsAtItsOwnSpeeds) {
  Waypoints({{-20, 0, -20}});
  // The fixture still sets 1.1 and 3.3; it is the object's name that makes the script use 1.5 and
  // 2.5.
  EnemyScript* z = Zombie({0, 0, 0}, {0, 0, 30}, "zombie 7");
  Frames(1);
  EXPECT_FLOAT_EQ(Agent(z)->speed, 1.5f);
  // About 6 from the zombie, between the radii of 2 and 10, so it starts to run.
  target->transform().SetPosition({0, 0, 6});
  Frames(1);
  EXPECT_FLOAT_EQ(Agent(z)->speed, 2.5f);
}

TEST_F(EnemyScriptTest, APatrolWrapsToTheFirstWaypointAfterTheLastAndTheTickFreezesTheBody) {
  Waypoints({{8, 0, 0}, {-8, 0, 0}});
  EnemyScript* z = Zombie({-7, 0, 0}, {0, 0, 30});
  z->currentWaypoint = 1;  // already heading for the last one, and within 2 of it
  Frames(1);
  // The index after 1 would be 2, past the end of two waypoints, so it goes back to 0.
  EXPECT_EQ(z->currentWaypoint, 0);
  EXPECT_NEAR(glm::distance(Agent(z)->destination(), glm::vec3(8, 0, 0)), 0.0f, 1e-4f);
  // The freeze belongs to the decision tick and not to the frame update, so one frame must leave
  // the body free.
  EXPECT_EQ(body->constraints(), dl::FreezeNone);
  Seconds(0.35);  // the first decision tick at 0.3 s
  EXPECT_EQ(body->constraints(), dl::FreezeAll);
}

TEST_F(EnemyScriptTest, WithoutWaypointsItIdlesWhereItStands) {
  // At 5 the prey is inside the chase radius, yet without waypoints the zombie does not give chase
  // and its state stays at Patrolling.
  EnemyScript* z = Zombie({0, 0, 0}, {0, 0, 5});
  Frames(1);
  EXPECT_TRUE(anim->GetTrigger("isIdle"));
  EXPECT_TRUE(dl::Log::Contains("''''''''''''Enemy idle"));
  EXPECT_EQ(z->currentState, EnemyStates::Patrolling);
}

TEST_F(EnemyScriptTest, AtZeroHitPointsItLightsItsDeathEffectAndIsCountedOnce035SecondsLater) {
  Waypoints({{-20, 0, -20}});
  EnemyScript* z = Zombie({0, 0, 0}, {0, 0, 30});
  // The removal destroys the object, after which z must not be used; the handle turns false
  // instead.
  const dl::Handle<dl::GameObject> self(z->gameObject());
  Frames(1);
  hp->ApplyplayerDamage(500, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
  Frames(1);  // the frame that sees the 0 still acts
  EXPECT_FALSE(z->EnemyAlive);
  EXPECT_FALSE(puff->activeSelf());
  // Death takes two frames to show: the first clears EnemyAlive, the second lights the effect.
  Frames(1);
  EXPECT_TRUE(puff->activeSelf());
  // The checks about 0.3 and 0.4 s after the effect bracket the 0.35 s, and the further second
  // shows that the kill is not counted again.
  Seconds(0.3);
  EXPECT_EQ(kills->enemykiled, 0);
  Seconds(0.1);
  EXPECT_EQ(kills->enemykiled, 1);
  EXPECT_FALSE(self);
  Seconds(1.0);
  EXPECT_EQ(kills->enemykiled, 1);
}

TEST_F(EnemyScriptTest, AZombieRemovedBeforeItsRemovalEndsCountsNothing) {
  Waypoints({{-20, 0, -20}});
  EnemyScript* z = Zombie({0, 0, 0}, {0, 0, 30});
  Frames(1);
  hp->ApplyplayerDamage(500, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
  // Enough frames for the removal to have begun, far fewer than its 0.35 s needs to end.
  Frames(3);
  ASSERT_TRUE(z->removalStarted());
  engine.Destroy(z->gameObject());  // e.g. the level is left mid-removal
  Seconds(1.0);
  EXPECT_EQ(kills->enemykiled, 0);
  EXPECT_FALSE(CompleteShown());
}

}  // namespace

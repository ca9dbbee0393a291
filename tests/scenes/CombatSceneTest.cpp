// The level's enemies as built for the levels, woken by the gameplay handler and played on the
// fixed clock against the kit's player: a zombie walks round a wall to an idle player and kills
// it, zombies within earshot of a shot come to it, the player's rifle kills a zombie (which falls
// as a dead body) and completes the level, a soldier falls as a ragdoll and drops his rifle, and
// an armed enemy shoots on its interval.
#include <gtest/gtest.h>

#include <vector>

#include "combat/AiScript.h"
#include "combat/CharacterDamage.h"
#include "combat/EnemyScript.h"
#include "combat/PlayerWeaponHits.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/BodyPartRelay.h"
#include "platform/fpskit/NpcBrain.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/fpskit/WeaponPickup.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/EnemyKinds.h"
#include "scenes/EnemyPrefabs.h"
#include "support/CombatRig.h"

namespace {

class CombatScene : public dltest::CombatRig {
 protected:
  // Builds one enemy, puts it first in the level's group and wakes the group as the level's
  // start does.
  dl::GameObject* Wake(const char* kind, glm::vec3 at, float yaw = 180.0f, const char* name = "zombie 1") {
    EnemySpawn spawn{kind, at, yaw, name};
    dl::GameObject* enemy = BuildEnemy(engine, spawn, {rig.root, label});
    EXPECT_NE(enemy, nullptr);
    EXPECT_FALSE(enemy->activeSelf());
    handler->EnemyMode1 = {enemy};
    handler->SetEnemy();
    EXPECT_TRUE(enemy->activeSelf());
    return enemy;
  }
  dl::GameObject* Waypoint(glm::vec3 at) {
    dl::GameObject* w = engine.CreateObject("Waypoint");
    w->tag = "Waypoints";
    w->transform().localPosition = at;
    return w;
  }
  // Fires the selected weapon until `done`, at most `shots` times.
  template <class Done>
  int Shoot(int shots, Done done) {
    int fired = 0;
    while (fired < shots && !done()) {
      if (rig.holder->currentWeapon()->TryFire()) ++fired;
      if (done()) break;  // no frame after the deciding shot
      Frames(1);
    }
    return fired;
  }
  static bool Kinematic(const CharacterDamage& hp) {
    for (const auto& b : hp.bodies)
      if (!b->isKinematic()) return false;
    return true;
  }
};

class ZombieBehindAWall : public CombatScene {
 protected:
  void SetUp() override {
    walls = {{{0, 1, 10}, {4, 1, 0.3f}}};  // across the straight line between them
    CombatScene::SetUp();
  }
};

TEST_F(ZombieBehindAWall, WalksRoundItToTheIdlePlayerAndHurtsItTenAtATimeUntilTheLevelFails) {
  Waypoint({10, 0, 25});
  Waypoint({-10, 0, 25});
  dl::GameObject* zombie = Wake("zombie", {0, 0, 20});
  zombie->GetComponent<EnemyScript>()->AreaToChase = 25.0f;
  std::vector<float> blows, left;
  rig.player->onDamaged = [&](float damage, dl::GameObject*, bool) {
    blows.push_back(damage);
    left.push_back(rig.player->hitPoints);
  };
  double firstBlow = -1.0;
  float nearestZ = 1e9f;
  for (int f = 0; f < 60 * 40 && !FailedShown(); ++f) {
    Frames(1);
    if (!blows.empty() && firstBlow < 0) firstBlow = engine.time().time;
    if (std::abs(zombie->transform().position().x) < 4.3f && zombie->transform().position().z < 10.5f &&
        zombie->transform().position().z > 9.5f)
      ADD_FAILURE() << "walked through the wall";
    nearestZ = std::min(nearestZ, zombie->transform().position().z);
  }
  ASSERT_TRUE(FailedShown());
  EXPECT_LT(nearestZ, 2.0f);
  EXPECT_GT(firstBlow, 20.0 / 2.8);  // it had to come all the way, round the wall
  ASSERT_EQ(blows.size(), 10u);
  for (size_t i = 0; i < blows.size(); ++i) {
    EXPECT_FLOAT_EQ(blows[i], 10.0f);
    EXPECT_FLOAT_EQ(left[i], 90.0f - 10.0f * static_cast<float>(i));
  }
  EXPECT_TRUE(rig.player->dead());
  EXPECT_EQ(zombie->GetComponent<EnemyScript>()->currentState, EnemyStates::Catch);
}

// What a kind's record says is what its enemy does: a heavy zombie kind swings 15 a blow and
// takes the rifle's 25 from its own 250 hit points.
TEST_F(CombatScene, AKindsRecordTunesTheEnemyItBuilds) {
  Waypoint({10, 0, 25});
  Waypoint({-10, 0, 25});
  enemykinds::EnemyKind brute;
  brute.archetype = enemykinds::Archetype::kZombie;
  brute.attackDamage = 15.0f;
  brute.hitPoints = 250.0f;
  dl::GameObject* zombie =
      BuildEnemy(engine, {"brute", {0, 0, 6}, 180.0f, "brute 1"}, {rig.root, label}, brute);
  ASSERT_NE(zombie, nullptr);
  handler->EnemyMode1 = {zombie};
  handler->SetEnemy();
  std::vector<float> blows;
  rig.player->onDamaged = [&](float damage, dl::GameObject*, bool) { blows.push_back(damage); };
  for (int f = 0; f < 60 * 8 && blows.size() < 2; ++f) Frames(1);
  ASSERT_GE(blows.size(), 2u) << "it never reached the player";
  for (float b : blows) EXPECT_FLOAT_EQ(b, 15.0f);
  auto* hp = zombie->GetComponent<CharacterDamage>();
  const int fired = Shoot(1, [&] { return hp->hitPoints < 250.0f; });
  EXPECT_EQ(fired, 1);
  EXPECT_FLOAT_EQ(hp->hitPoints, 225.0f);
}

// A swinging zombie stands at arm's length from the eye, not in the player's face: it stops
// where it catches the player, whichever kind it is, and its blows land 10 each.
TEST_F(CombatScene, ACatchingZombieStandsAtArmsLengthFromTheEyeAndItsBlowsLand) {
  Waypoint({10, 0, 25});
  Waypoint({-10, 0, 25});
  for (const char* kind : {"zombie", "runner"}) {
    SCOPED_TRACE(kind);
    dl::GameObject* zombie = Wake(kind, {0, 0, 12});
    auto* brain = zombie->GetComponent<EnemyScript>();
    std::vector<float> blows;
    rig.player->onDamaged = [&](float damage, dl::GameObject* attacker, bool) {
      blows.push_back(damage);
      EXPECT_EQ(attacker, zombie) << "the hurt marker points to the zombie";
    };
    float nearest = 1e9f;
    for (int f = 0; f < 60 * 8; ++f) {
      Frames(1);
      if (brain->currentState != EnemyStates::Catch) continue;
      const glm::vec3 d = zombie->transform().position() - rig.camera->transform().position();
      nearest = std::min(nearest, glm::length(glm::vec2(d.x, d.z)));
    }
    ASSERT_LT(nearest, 1e9f) << "never caught the player";
    EXPECT_GE(nearest, 1.2f);
    EXPECT_LE(nearest, 1.5f);
    ASSERT_FALSE(blows.empty());
    for (float b : blows) EXPECT_FLOAT_EQ(b, 10.0f);
    engine.Destroy(zombie);
    rig.player->hitPoints = rig.player->maxHitPoints;
    Frames(1);
  }
}

TEST_F(CombatScene, ThePlayersRifleKillsAZombieAndTheLevelCompletesASecondAfterTheTargetKill) {
  kills->enemies = {1, 3, 4, 5, 6, 3, 4, 5, 4, 8};
  dl::GameObject* zombie = Wake("zombie", {0, 0, 9});
  const dl::Handle<dl::GameObject> z(zombie);
  auto* hp = zombie->GetComponent<CharacterDamage>();
  EXPECT_FALSE(IsDown(*zombie));
  const int fired = Shoot(10, [&] { return hp->hitPoints <= 0.0f; });
  EXPECT_TRUE(IsDown(*zombie)) << "the last shot confirms a kill";
  EXPECT_EQ(fired, 4);  // 100 points, 25 a shot
  EXPECT_EQ(dl::Log::Count("ApplayPlayerD"), 4u);
  EXPECT_NE(engine.Find("BloodSplash"), nullptr);
  EXPECT_TRUE(rig.player->hitMarkerVisible());
  // The kill is counted 0.35 s after the death frame, and the panel follows a second later.
  double killedAt = -1.0;
  for (int f = 0; f < 120 && killedAt < 0; ++f) {
    Frames(1);
    if (kills->enemykiled == 1) killedAt = engine.time().time;
  }
  ASSERT_GT(killedAt, 0.0);
  EXPECT_FALSE(z);
  EXPECT_EQ(label->text, "1");
  // It leaves its dead body where it stood, which falls from its last pose.
  dl::GameObject* body = engine.Find("zombie 1 body");
  ASSERT_NE(body, nullptr) << "the zombie left no dead body";
  const dl::Handle<dl::GameObject> corpse(body);
  const float spineBefore = body->FindChild("Spine")->transform().position().y;
  EXPECT_GT(spineBefore, 0.8f) << "it starts standing";
  Seconds(0.95);
  EXPECT_FALSE(CompleteShown());
  Seconds(0.1);
  EXPECT_TRUE(CompleteShown());
  EXPECT_EQ(kills->enemykill, 0);
  EXPECT_EQ(kills->enemykiled, 1) << "the body counts nothing";

  HideComplete();
  Seconds(1.5);
  ASSERT_TRUE(corpse);
  const float spine = corpse->FindChild("Spine")->transform().position().y;
  EXPECT_LT(spine, spineBefore - 0.4f);
  EXPECT_GT(spine, 0.0f) << "on the floor, not through it";
  // Shots, the eye and the player's body go through it.
  for (dl::Collider* c : corpse->GetComponentsInChildren<dl::Collider>())
    EXPECT_EQ(c->gameObject()->layer, 2);
  const enemykinds::EnemyKind* kind = enemykinds::FindEnemyKind("zombie");
  ASSERT_NE(kind, nullptr);
  const glm::vec3 lying = corpse->FindChild("Spine")->transform().position();
  Seconds(kind->bodyStayTime - 3.0);
  ASSERT_TRUE(corpse) << "the body stays its stay time";
  // Once it has fallen it is no longer simulated, and stays as it fell.
  EXPECT_TRUE(corpse->GetComponentsInChildren<dl::Rigidbody>(true).empty());
  EXPECT_LT(glm::distance(corpse->FindChild("Spine")->transform().position(), lying), 0.05f);
  Seconds(1.0);
  EXPECT_FALSE(corpse);
  EXPECT_EQ(kills->enemykiled, 1);
}

// A shot of the player's rifle is heard by the zombies within their hearing radius, which run to
// where it was fired; one beyond it, and a knife's swing, stay unheard.
TEST_F(CombatScene, ZombiesWithinEarshotOfAShotRunToIt) {
  struct Placed {
    glm::vec3 at, beat;  // where it starts and the far end of its own patrol beat
    bool hears;
  };
  const Placed placed[] = {{{-18, 0, 18}, {-26, 0, 26}, true}, {{26, 0, -26}, {20, 0, -28}, false}};
  std::vector<EnemyScript*> brains;
  for (const Placed& p : placed) {
    dl::GameObject* zombie = Wake("zombie", p.at, 180.0f, brains.empty() ? "zombie 1" : "zombie 2");
    brains.push_back(zombie->GetComponent<EnemyScript>());
  }
  Frames(1);
  for (size_t i = 0; i < brains.size(); ++i) {
    brains[i]->FirstEnemyWaypoints = {Waypoint(placed[i].at), Waypoint(placed[i].beat)};
    brains[i]->hearingRadius = 30.0f;
  }
  const auto distance = [&](size_t i) {
    return glm::distance(brains[i]->transform().position(), rig.root->transform().position());
  };
  Seconds(2.0);
  ASSERT_TRUE(rig.holder->SelectWeapon(1));
  Frames(1);
  ASSERT_TRUE(rig.holder->currentWeapon()->TryFire());
  Seconds(1.0);
  for (size_t i = 0; i < brains.size(); ++i) {
    EXPECT_EQ(brains[i]->currentState, EnemyStates::Patrolling) << "a knife makes no noise";
    EXPECT_GT(distance(i), 24.0f);
  }
  ASSERT_TRUE(rig.holder->SelectWeapon(0));
  Frames(1);
  ASSERT_TRUE(rig.holder->currentWeapon()->TryFire());
  Frames(2);
  for (size_t i = 0; i < brains.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(brains[i]->hunting(), placed[i].hears);
    EXPECT_EQ(brains[i]->currentState, placed[i].hears ? EnemyStates::Chasing : EnemyStates::Patrolling);
  }
  // 25 m at a run, then the player itself is within the chase radius.
  float nearest = 1e9f;
  for (int f = 0; f < 60 * 12; ++f) {
    Frames(1);
    nearest = std::min(nearest, distance(0));
  }
  EXPECT_LT(nearest, 2.5f) << "the zombie that heard the shot came to the player";
  EXPECT_FALSE(brains[0]->hunting()) << "found the player: an ordinary chase";
  EXPECT_EQ(brains[1]->currentState, EnemyStates::Patrolling);
  EXPECT_GT(distance(1), 30.0f);
}

TEST_F(CombatScene, ASoldierFallsAsARagdollDropsHisRifleAndCountsNoKill) {
  dl::GameObject* soldier = Wake("gunman", {0, 0, 6}, 180.0f, "soldier 1");
  auto* hp = soldier->GetComponent<CharacterDamage>();
  ASSERT_TRUE(hp->hasRagdoll());
  Frames(1);
  EXPECT_TRUE(hp->ragdollState);
  EXPECT_TRUE(Kinematic(*hp));
  dl::GameObject* rifle = hp->gunObj.Get();
  ASSERT_NE(rifle, nullptr);
  EXPECT_TRUE(rifle->activeSelf());

  // Shots land on his body parts: the parts answer for the soldier when a kill is confirmed.
  dl::GameObject* part = soldier->GetComponentInChildren<dl::BodyPartRelay>()->gameObject();
  EXPECT_FALSE(IsDown(*part));
  Shoot(12, [&] { return hp->ragdollActive; });
  ASSERT_TRUE(hp->ragdollActive);
  EXPECT_TRUE(IsDown(*part));
  EXPECT_FALSE(soldier->GetComponent<dl::NpcBrain>()->enabled());
  // One frame with the clock held, so the limbs have not moved since the rifle was dropped.
  engine.SetTimeScale(0.0f);
  Frames(1);
  EXPECT_FALSE(hp->ragdollState);
  EXPECT_FALSE(Kinematic(*hp));
  EXPECT_FALSE(rifle->activeSelf());
  dl::GameObject* dropped = hp->gunInst.Get();
  ASSERT_NE(dropped, nullptr);
  EXPECT_NE(dropped->GetComponent<dl::WeaponPickup>(), nullptr);
  // Half a turn about y and z in its own frame, 0.35 in front of the body.
  const glm::quat expected = rifle->transform().rotation() * glm::quat(glm::radians(glm::vec3(0, 180, 180)));
  EXPECT_NEAR(std::abs(glm::dot(dropped->transform().rotation(), expected)), 1.0f, 1e-4f);
  const glm::vec3 ahead = rifle->transform().position() + soldier->transform().forward() * 0.35f;
  EXPECT_NEAR(glm::distance(dropped->transform().position(), ahead), 0.0f, 1e-4f);
  // The player walks through the fallen limbs.
  auto& physics = engine.GetSystem<dl::PhysicsWorld>();
  for (const auto& c : soldier->GetComponent<dl::NpcBrain>()->colliders)
    EXPECT_TRUE(physics.GetIgnoreCollision(c.Get(), rig.root->GetComponent<dl::CapsuleCollider>()));

  engine.SetTimeScale(1.0f);
  const float chestBefore = soldier->FindChild("Spine")->transform().position().y;
  Seconds(2.0);
  const float chest = soldier->FindChild("Spine")->transform().position().y;
  EXPECT_LT(chest, chestBefore - 0.4f);
  EXPECT_GT(chest, 0.0f);  // on the floor, not through it
  EXPECT_EQ(kills->enemykill, 0);
  EXPECT_EQ(kills->enemykiled, 0);
  EXPECT_FALSE(CompleteShown());
  Seconds(14.0);  // the body stays 15 s
  EXPECT_EQ(engine.Find("soldier 1"), nullptr);
}

TEST_F(CombatScene, AnArmedEnemyHitsThePlayerOnItsIntervalAndItsDeathCompletesTheLevel) {
  dl::GameObject* shooter = Wake("shooter", {0, 0, 12}, 180.0f, "shooter 1");
  const double wokeAt = engine.time().realtime;
  std::vector<double> hits;
  rig.player->onDamaged = [&](float damage, dl::GameObject* attacker, bool) {
    EXPECT_FLOAT_EQ(damage, 10.0f);
    EXPECT_EQ(attacker, shooter) << "the hurt marker points to the shooter";
    hits.push_back(engine.time().realtime);
  };
  Seconds(6.5);
  ASSERT_EQ(hits.size(), 3u);
  // The permission comes on 2 s (real time) after its first frame; the shot goes a frame later.
  EXPECT_NEAR(hits[0] - wokeAt, 2.0 + 2 * dltest::kStep, 1.5 * dltest::kStep);
  EXPECT_NEAR(hits[1] - hits[0], 2.0, 1.5 * dltest::kStep);
  EXPECT_NEAR(hits[2] - hits[1], 2.0, 1.5 * dltest::kStep);
  EXPECT_FLOAT_EQ(rig.player->hitPoints, 70.0f);
  EXPECT_EQ(dl::Log::Count("Reduce Player Health"), 3u);

  auto* ai = shooter->GetComponent<AiScript>();
  EXPECT_FALSE(IsDown(*shooter));
  Shoot(8, [&] { return ai->removalScheduled(); });
  EXPECT_TRUE(IsDown(*shooter));
  EXPECT_EQ(ai->EnemyHealth, -20);  // 100, 70, 40, 10, -20
  Seconds(1.9);
  EXPECT_EQ(handler->EnemyKilledCounter, 0);
  EXPECT_FALSE(CompleteShown());
  const std::string before = label->text;
  Seconds(0.2);
  EXPECT_EQ(handler->EnemyKilledCounter, 1);
  EXPECT_NE(before, "1");
  EXPECT_EQ(label->text, "1") << "the HUD's kill label counts the shooter too";
  EXPECT_TRUE(CompleteShown());
  EXPECT_EQ(engine.Find("shooter 1"), nullptr);
}

}  // namespace

// The player's hit points, health bar, death sequence, slow motion and spawn.
#include <gtest/gtest.h>

#include "FpsFixture.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"

namespace {

// Takes the player through damage, death, slow motion and spawning by stepping the engine in
// frames or seconds and reading the state back. SetUp builds one player in the fixture's world and
// hooks its death callback, which counts the calls and stores the game time for the two death
// sequence tests. Tests that run a table of cases build a fresh player for each case and destroy
// it, with a frame after that so the next case starts without it.
class FpsPlayerTest : public dltest::FpsTest {
 protected:
  void SetUp() override {
    FpsTest::SetUp();
    Player();
    rig.player->onDeath = [this] {
      ++deaths;
      deathTime = engine.time().time;
    };
    Frames(1);
  }
  int deaths = 0;
  double deathTime = -1.0;
};

TEST_F(FpsPlayerTest, HealthBarShowsTheGamesRuleBeforeTheHitIsTaken) {
  auto* bar = engine.CreateObject("HealthBar")->AddComponent<dl::Image>();
  rig.player->healthBar = bar;
  rig.player->hitPoints = rig.player->maxHitPoints = 200.0f;
  float seenBefore = -1.0f;
  rig.player->healthBarFill = [&seenBefore](float before, float) {
    seenBefore = before;
    // The rule receives the hit points from before the hit, so it takes the damage off itself:
    // (200 - 10) / 200 = 0.95.
    return (before - 10.0f) / 200.0f;
  };
  rig.player->ApplyDamage(10.0f);
  EXPECT_EQ(seenBefore, 200.0f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.95f);
  EXPECT_FLOAT_EQ(rig.player->healthBarValue(), 0.95f);
  EXPECT_EQ(rig.player->hitPoints, 190.0f);
  // Without a rule the bar shows what is left.
  rig.player->healthBarFill = nullptr;
  rig.player->ApplyDamage(40.0f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 150.0f / 200.0f);
}

TEST_F(FpsPlayerTest, DiesOnceWhenHitPointsFallBelowOne) {
  struct Case {
    float hitPoints, damage;
    bool dies;
  };
  // What is left is 5, 0.5, 1, 0 and -45. The 0.5 kills although it is above zero, while exactly 1
  // survives.
  const Case cases[] = {{15, 10, false}, {10.5f, 10, true}, {11, 10, false}, {10, 10, true}, {5, 50, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hitPoints << " - " << c.damage);
    dl::FpsRig r = dl::BuildFpsPlayer(engine);
    r.player->hitPoints = c.hitPoints;
    r.player->ApplyDamage(c.damage);
    EXPECT_EQ(r.player->dead(), c.dies);
    engine.Destroy(r.root);
    Frames(1);
  }
}

TEST_F(FpsPlayerTest, DeathSequenceOpensTheFailedRoadThenStopsTime) {
  int damaged = 0;
  rig.player->onDamaged = [&damaged](float, dl::GameObject*, bool) { ++damaged; };
  auto* zombie = engine.CreateObject("zombie");
  rig.player->hitPoints = 20.0f;
  rig.player->ApplyDamage(10.0f, zombie, true);
  // The first blow leaves 10 and this one leaves 0, so it is the fatal hit. It still reaches
  // onDamaged, which is why two calls are expected.
  rig.player->ApplyDamage(10.0f, zombie, true);
  const double diedAt = engine.time().time;
  ASSERT_TRUE(rig.player->dead());
  EXPECT_TRUE(dl::Log::Contains("Player died"));
  rig.player->ApplyDamage(10.0f);  // hits on a dead body change nothing
  EXPECT_EQ(rig.player->hitPoints, 0.0f);
  EXPECT_EQ(damaged, 2);
  Seconds(1.9);
  EXPECT_EQ(deaths, 0);
  // The callback must come between 1.9 and 2.1 seconds after death; deathTime then pins it to 2.0.
  Seconds(0.2);
  EXPECT_EQ(deaths, 1);
  EXPECT_NEAR(deathTime - diedAt, 2.0, 0.02);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  // This is 3.15 seconds after death. Time still ran at full speed at 2.1, so the stop is a
  // separate, later step than the callback.
  Seconds(1.05);
  EXPECT_EQ(engine.timeScale(), 0.0f);
  Seconds(5.0);
  EXPECT_EQ(deaths, 1);
}

TEST_F(FpsPlayerTest, DeathSequenceWaitsOutAPause) {
  rig.player->ApplyDamage(1000.0f);
  Seconds(1.0);
  // One of the two seconds has passed. The five paused seconds add nothing, and 1.05 more bring
  // the count to 2.05.
  engine.SetTimeScale(0.0f);
  Seconds(5.0);
  EXPECT_EQ(deaths, 0) << "game time, not real time";
  engine.SetTimeScale(1.0f);
  Seconds(1.05);
  EXPECT_EQ(deaths, 1);
}

TEST_F(FpsPlayerTest, SlowMotionLastsItsRealTimeAndYieldsToAPause) {
  rig.player->StartBulletTime(0.9f);
  EXPECT_FLOAT_EQ(engine.timeScale(), rig.player->bulletTimeScale);
  // Real seconds: 0.85 is inside the 0.9 asked for and 0.95 is past it. Counted in slowed game
  // time, the effect would still be running at the second check.
  Seconds(0.85);
  EXPECT_FLOAT_EQ(engine.timeScale(), rig.player->bulletTimeScale);
  Seconds(0.1);
  EXPECT_EQ(engine.timeScale(), 1.0f);

  // The pause panel stops time during slow motion: it stays stopped.
  rig.player->StartBulletTime(0.9f);
  Seconds(0.3);
  engine.SetTimeScale(0.0f);
  // The slow motion's 0.9 seconds run out during this wait. Its end must not put the scale back to
  // 1 over the pause.
  Seconds(2.0);
  EXPECT_EQ(engine.timeScale(), 0.0f);

  // Started while paused, it does nothing.
  rig.player->StartBulletTime(0.9f);
  EXPECT_EQ(engine.timeScale(), 0.0f);
  engine.SetTimeScale(1.0f);

  // A second one started during the first ends on its own clock.
  rig.player->StartBulletTime(0.5f);
  Seconds(0.3);
  rig.player->StartBulletTime(0.5f);
  // At 0.6 seconds the first would have ended (0.5), but the second runs until 0.8. The last check
  // is at 0.85.
  Seconds(0.3);
  EXPECT_FLOAT_EQ(engine.timeScale(), rig.player->bulletTimeScale);
  Seconds(0.25);
  EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(FpsPlayerTest, StartsAtItsLevelsSpawnPointWithItsScenery) {
  struct Case {
    int level;
    bool spawns;
  };
  // There are three levels, so 0 and 2 are the ends of the valid range and 3 and -1 lie just
  // outside it.
  const Case cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    dl::Log::Clear();
    dl::FpsRig r = dl::BuildFpsPlayer(engine, {.position = {0, 5, 0}});
    std::vector<dl::GameObject*> scenery;
    for (int i = 0; i < 3; ++i) {
      auto* spawn = engine.CreateObject("spawn");
      spawn->transform().localPosition = {10.0f * (i + 1), 1.0f, 0.0f};
      spawn->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
      r.player->playerSpawnPos.emplace_back(spawn);
      auto* level = engine.CreateObject("level");
      level->SetActive(false);
      r.player->levels.emplace_back(level);
      scenery.push_back(level);
    }
    // The spawn points, levels and this callback are all filled in before the first frame, which
    // is when the player picks its place.
    r.player->levelIndex = [&c] { return c.level; };
    Frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scenery[i]->activeSelf(), i == c.level);
    if (c.spawns) {
      EXPECT_NEAR(Pos(r.root).x, 10.0f * (c.level + 1), 1e-3f);
      EXPECT_NEAR(r.look->yaw(), 90.0f, 1e-3f);
      // A quarter turn about Y takes +Z to +X, so the body and the look angle must both have taken
      // on the spawn's rotation.
      EXPECT_NEAR(r.root->transform().forward().x, 1.0f, 1e-4f);
    } else {
      EXPECT_NEAR(Pos(r.root).x, 0.0f, 1e-3f);
      EXPECT_TRUE(dl::Log::Contains("Player spawn point"));
    }
    engine.Destroy(r.root);
    Frames(1);
  }
}

}  // namespace

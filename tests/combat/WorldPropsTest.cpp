// Small props of the levels: food that the player eats by walking into it and that is gone 3 s
// later, the ring lift's endless rise and fall, and the trigger that arms a ledge's own trigger.
#include <gtest/gtest.h>

#include "combat/EdgeClimbTriggerActivate.h"
#include "combat/FoodInteraction.h"
#include "combat/RingLift.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/CombatRig.h"

namespace {

// Drives three props inside the combat rig by stepping time and moving the player's root. The food
// and the climb trigger react to the player entering a trigger collider, while the ring follows
// the engine's clock alone. Both trigger tests first let time pass with the player outside, to
// show that nothing happens before entry.
class WorldProps : public dltest::CombatRig {};

TEST_F(WorldProps, FoodIsEatenByWalkingIntoItAndIsGoneThreeSecondsLater) {
  engine.BeginBatch();
  dl::GameObject* item = engine.CreateObject("Food");
  item->transform().localPosition = {0, 0, 3};
  dl::GameObject* tin = engine.CreateObject("Tin", item);
  auto* zone = item->AddComponent<dl::SphereCollider>();
  zone->radius = 0.7f;
  zone->center = {0, 0.5f, 0};
  zone->isTrigger = true;
  auto* food = item->AddComponent<FoodInteraction>();
  engine.EndBatch();
  Seconds(0.5);
  EXPECT_EQ(food->timesEaten(), 0);

  rig.root->transform().SetPosition({0, 0.92f, 3});  // the player steps onto it
  Seconds(0.1);
  ASSERT_EQ(food->timesEaten(), 1);
  // At most 2.9 s after the bite the food is still there; 0.2 s later the 3 s have passed.
  Seconds(2.8);
  EXPECT_TRUE(tin->activeSelf());
  EXPECT_TRUE(zone->enabled());
  Seconds(0.2);
  EXPECT_FALSE(tin->activeSelf());
  EXPECT_FALSE(zone->enabled());
}

TEST_F(WorldProps, TheRingRisesNineAndAHalfUnitsAboveWhereItWasPlacedAndSinksBack) {
  struct Case {
    double clock;
    float height;
  };
  // The lift moves 2 units a second and turns after 9.5. At 7 s it has travelled 14, so it is 19 -
  // 14 = 5 above its base of 3, at height 8.
  const Case cases[] = {{0.0, 3.0f}, {2.0, 7.0f}, {4.75, 12.5f}, {7.0, 8.0f}, {9.5, 3.0f}, {11.0, 6.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(3.0f + RingLift::PingPong(2.0f * static_cast<float>(c.clock), 9.5f), c.height);

  dl::GameObject* ring = engine.CreateObject("Ring");
  ring->transform().localPosition = {4, 3, 1};
  auto* lift = ring->AddComponent<RingLift>();
  Frames(1);
  EXPECT_FLOAT_EQ(lift->min, 3.0f);
  EXPECT_FLOAT_EQ(lift->max, 12.5f);
  float low = 1e9f, high = -1e9f;
  // Twelve seconds at 60 frames a second cover more than the 9.5 s of one rise and fall, so both
  // ends are reached.
  for (int f = 0; f < 60 * 12; ++f) {
    Frames(1);
    const glm::vec3 p = ring->transform().position();
    low = std::min(low, p.y);
    high = std::max(high, p.y);
    ASSERT_FLOAT_EQ(p.x, 4.0f);
    ASSERT_FLOAT_EQ(p.z, 1.0f);
    ASSERT_NEAR(p.y, 3.0f + RingLift::PingPong(2.0f * static_cast<float>(engine.time().time), 9.5f), 1e-4f);
  }
  // One frame moves the ring 2 / 60, about 0.033, so the nearest sample to a turning point lies
  // within 0.05.
  EXPECT_NEAR(low, 3.0f, 0.05f);
  EXPECT_NEAR(high, 12.5f, 0.05f);
}

TEST_F(WorldProps, SteppingIntoTheClimbTriggerArmsTheLedgeEveryTime) {
  engine.BeginBatch();
  dl::GameObject* spot = engine.CreateObject("ClimbTrigger");
  spot->transform().localPosition = {0, 0, 4};
  auto* step = spot->AddComponent<dl::BoxCollider>();
  step->size = {1.2f, 2, 1.2f};
  step->center = {0, 1, 0};
  step->isTrigger = true;
  dl::GameObject* ledge = engine.CreateObject("ClimbZone");
  ledge->transform().localPosition = {0, 1, 8};
  auto* zone = ledge->AddComponent<dl::BoxCollider>();
  zone->isTrigger = true;
  zone->SetEnabled(false);
  spot->AddComponent<EdgeClimbTriggerActivate>()->triggerToActivate = zone;
  engine.EndBatch();
  Seconds(0.2);
  EXPECT_FALSE(zone->enabled());
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    // Disarmed before the player steps in, so that only this entry can switch it on again.
    zone->SetEnabled(false);
    rig.root->transform().SetPosition({0, 0.92f, 4});
    Seconds(0.1);
    EXPECT_TRUE(zone->enabled());
    // The player has to leave the trigger, or the next pass would not be a new entry.
    rig.root->transform().SetPosition({0, 0.92f, 0});
    Seconds(0.1);
  }
}

}  // namespace

// The player's body walking, falling and meeting the level.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "FpsFixture.h"

namespace {

using dl::Key;

class CharacterMotorTest : public dltest::FpsTest {};

TEST_F(CharacterMotorTest, FallsAndStandsOnTheGround) {
  Player({0, 4, 0});
  Frames(2);
  // Two frames are too short to fall from y = 4, so the body must still report being in the air.
  EXPECT_FALSE(rig.motor->isGrounded());
  Seconds(2.0);
  ASSERT_TRUE(rig.motor->isGrounded());
  // Half the capsule above the floor, plus the skin.
  EXPECT_NEAR(Pos(rig.root).y, 0.9f + rig.motor->skinWidth, 0.01f);
  const float rested = Pos(rig.root).y;
  Seconds(2.0);
  EXPECT_NEAR(Pos(rig.root).y, rested, 1e-4f) << "standing still must not sink or creep";
  // An exact comparison on purpose: gravity must not build up speed while the body rests.
  EXPECT_EQ(rig.player->velocity().y, 0.0f);
}

// Yaw is in degrees: 0 faces +Z and 90 faces +X. Expected values are offsets from the start
// position, at 4 units per second.
struct WalkCase {
  const char* what;
  Key key;
  float yaw;
  glm::vec3 expected;  // after 1 s at walking speed
};

// GoogleTest finds this overload through the namespace of WalkCase and prints the label instead of
// raw bytes when a case fails.
void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.what;
}

class WalkTest : public dltest::FpsTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, WalksWhereItFaces) {
  const WalkCase& c = GetParam();
  Player();
  rig.look->SetAngles(c.yaw, 0.0f);
  // Gives the new yaw and the ground contact a frame to settle before the start position is taken.
  Frames(1);
  const glm::vec3 start = Pos(rig.root);
  input().OnKey(c.key, true);
  Seconds(1.0);
  input().OnKey(c.key, false);
  Frames(1);
  const glm::vec3 moved = Pos(rig.root) - start;
  EXPECT_NEAR(moved.x, c.expected.x, 0.15f);
  EXPECT_NEAR(moved.z, c.expected.z, 0.15f);
  EXPECT_NEAR(moved.y, 0.0f, 0.01f);
  EXPECT_TRUE(rig.motor->isGrounded());
}

// The last row holds W alone with the view turned by -45 degrees: 4 * cos 45 is about 2.83 on
// either axis, so the total distance is still 4.
INSTANTIATE_TEST_SUITE_P(Directions, WalkTest,
                         ::testing::Values(WalkCase{"forward", Key::W, 0.0f, {0, 0, 4}},
                                           WalkCase{"back", Key::S, 0.0f, {0, 0, -4}},
                                           WalkCase{"strafe right", Key::D, 0.0f, {4, 0, 0}},
                                           WalkCase{"forward turned right", Key::W, 90.0f, {4, 0, 0}},
                                           WalkCase{
                                               "diagonal no faster", Key::W, -45.0f, {-2.83f, 0, 2.83f}}));

TEST_F(CharacterMotorTest, CannotWalkThroughAWall) {
  Box("Wall", {0, 2, 3}, {6, 4, 0.5f});  // near face at z = 2.75
  Player();
  Frames(1);
  input().OnKey(Key::W, true);
  Seconds(3.0);
  const float z = Pos(rig.root).z;
  // The body's centre has to stop 0.4 in front of the face, at z = 2.35 or less, and the next
  // check wants it beyond 2.25.
  EXPECT_LE(z, 2.75f - 0.4f);
  EXPECT_GT(z, 2.75f - 0.4f - 0.1f) << "the body should reach the wall";
  // Walking into it at an angle slides along it instead of stopping or passing.
  rig.look->SetAngles(45.0f, 0.0f);
  Seconds(1.0);
  EXPECT_LE(Pos(rig.root).z, 2.75f - 0.4f);
  // At 45 degrees the sideways share is about 2.83 in one second, which keeps the body within the
  // wall's half width of 3.
  EXPECT_GT(Pos(rig.root).x, 1.0f);
}

// The body's sides are solid all along: a thin rail at chest height, between where a row of
// spheres would sit, stops it a skin short just as a wall does.
TEST_F(CharacterMotorTest, ARailAtChestHeightStopsTheBodyAtItsSurface) {
  Box("Rail", {0, 1.253f, 2.05f}, {6, 0.1f, 0.1f});  // near face at z = 2, centre 0.33 m over the body's
  Player();
  Frames(1);
  input().OnKey(Key::W, true);
  Seconds(2.0);
  EXPECT_NEAR(Pos(rig.root).z, 2.0f - 0.4f - rig.motor->skinWidth, 0.005f);
}

struct ClimbCase {
  const char* what;
  float height;  // of a step starting at z = 1.5 (0 for a ramp)
  float angle;   // of a ramp whose low edge is at z = 1.5
  bool climbs;
};

void PrintTo(const ClimbCase& c, std::ostream* os) {
  *os << c.what;
}

class ClimbTest : public dltest::FpsTest, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(ClimbTest, ClimbsStepsAndLowSlopesButNotHighOnes) {
  const ClimbCase& c = GetParam();
  // An angle of 0 selects the step. Its box is 8 deep and centred at z = 5.5, which puts the front
  // edge at 1.5, and half its height as centre rests it on the floor.
  if (c.angle == 0.0f) {
    Box("Step", {0, c.height / 2, 5.5f}, {4, c.height, 8});
  } else {
    // A slab 8 long tilted about X so that its top rises towards +Z from z = 1.5.
    auto* ramp = Box("Ramp", {0, 0, 0}, {4, 0.2f, 8});
    const float a = glm::radians(c.angle);
    // The negative angle lifts the +Z end; a positive one would tilt the slab away from the
    // player.
    ramp->transform().localRotation = glm::angleAxis(-a, glm::vec3(1, 0, 0));
    // Half the length is 4 and half the thickness 0.1. These offsets bring the low edge of the top
    // surface to y = 0 and close to z = 1.5, about 1.46 for the 25 degree ramp, so there is no lip
    // to step over.
    ramp->transform().localPosition = {0, 4 * std::sin(a) - 0.1f * std::cos(a), 1.5f + 4 * std::cos(a)};
  }
  Player();
  Frames(1);
  input().OnKey(Key::W, true);
  Seconds(1.5);
  input().OnKey(Key::W, false);
  Frames(1);
  const glm::vec3 p = Pos(rig.root);
  // 0.92 is the resting height of the body's centre on the floor. A climber has to pass the edge
  // by 1 and rise by more than 0.15; a blocked body stays short of z = 1.5 and may be lifted by
  // less than 0.3.
  if (c.climbs) {
    EXPECT_GT(p.z, 2.5f);
    EXPECT_GT(p.y, 0.92f + 0.15f);
    EXPECT_TRUE(rig.motor->isGrounded());
  } else {
    EXPECT_LT(p.z, 1.5f);
    EXPECT_LT(p.y, 0.92f + 0.3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ClimbTest,
                         ::testing::Values(ClimbCase{"low step", 0.2f, 0.0f, true},
                                           ClimbCase{"step near the limit", 0.3f, 0.0f, true},
                                           ClimbCase{"knee-high block", 0.6f, 0.0f, false},
                                           ClimbCase{"gentle ramp", 0.0f, 25.0f, true},
                                           ClimbCase{"steep ramp", 0.0f, 60.0f, false}));

TEST_F(CharacterMotorTest, KeepsToLowStepsGoingDownAndFallsOffLedges) {
  struct Case {
    float height;
    bool staysGrounded;
  };
  // Walking off the end of a platform at z = 1.5; with a step at most stepOffset high the body
  // steps down on every frame instead of dropping.
  const Case cases[] = {{0.25f, true}, {1.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    auto* platform = Box("Platform", {20, c.height / 2, 0}, {4, c.height, 3});
    Player({20, c.height + 0.92f, 0});
    Frames(2);
    ASSERT_TRUE(rig.motor->isGrounded());
    input().OnKey(Key::W, true);
    bool everAirborne = false;
    // Forty frames at 4 units per second cover about 2.7, enough to leave the edge at z = 1.5. The
    // ground state is sampled after each frame, since a single airborne frame is enough to decide
    // the case.
    for (int i = 0; i < 40; ++i) {
      Frames(1);
      everAirborne = everAirborne || !rig.motor->isGrounded();
    }
    input().OnKey(Key::W, false);
    Seconds(1.0);
    EXPECT_EQ(!everAirborne, c.staysGrounded);
    EXPECT_GT(Pos(rig.root).z, 2.0f);
    EXPECT_NEAR(Pos(rig.root).y, 0.92f, 0.01f) << "on the floor in the end";
    // Destruction takes effect at the end of a frame, so one more is run; otherwise the old
    // platform and body would still stand where the next case builds its own.
    engine.Destroy(platform);
    engine.Destroy(rig.root);
    Frames(1);
  }
}

TEST_F(CharacterMotorTest, StandsStillWithControlsOffOrGamePaused) {
  Player();
  Frames(1);
  rig.input->SetEnabled(false);
  // The key stays down for the rest of the test, so the second half shows that time scale 0 by
  // itself holds the body still with the controls back on.
  input().OnKey(Key::W, true);
  Seconds(0.5);
  EXPECT_NEAR(Pos(rig.root).z, 0.0f, 1e-4f);
  rig.input->SetEnabled(true);
  engine.SetTimeScale(0.0f);
  Seconds(0.5);
  EXPECT_NEAR(Pos(rig.root).z, 0.0f, 1e-4f);
}

}  // namespace

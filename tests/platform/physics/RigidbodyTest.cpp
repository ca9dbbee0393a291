/*
 * Checks how bodies move under gravity, forces, constraints and sleep by running the engine for a
 * set stretch of game time and reading positions and velocities back. Tests set up objects,
 * usually through the Ground, Box and Ball helpers, act on a body through its Rigidbody, advance
 * with Frames or Seconds, and compare the outcome with motion worked out by hand. Several turn
 * gravity off first, and some drag too, so that only the input under test acts. An expectation
 * placed before the next advance checks what a call does at once; one after it checks what the
 * simulation made of it.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace {

using dl::ForceMode;
using dl::Rigidbody;

class RigidbodyTest : public dltest::PhysicsTest {};

TEST_F(RigidbodyTest, BoxFallsUnderGravityAndRestsOnTheGround) {
  Ground();
  auto* box = Box("crate", {0, 3, 0}, glm::vec3(1), true);
  auto* rb = box->GetComponent<Rigidbody>();

  Seconds(0.25);
  // Free fall: y = 3 - g t^2 / 2, give or take the integrator's one-step lag.
  const float fallen = 3.0f - Pos(box).y;
  // The formula gives about 0.307 m. An integrator that updates velocity before position falls
  // about g t dt / 2 = 0.02 m further, which the tolerance of 0.06 covers. The speed by then is
  // about 9.81 * 0.25 = 2.45 m/s downwards.
  EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.25f * 0.25f, 0.06f);
  EXPECT_LT(rb->velocity().y, -2.0f);

  Seconds(3.0);
  EXPECT_NEAR(Pos(box).y, 0.5f, 0.03f);  // half its height above the ground's top face
  EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
  EXPECT_NEAR(Pos(box).x, 0.0f, 0.01f);
  // The fall of 2.5 m takes about 0.7 s, so the crate has had some 2.5 s on the ground to settle
  // and fall asleep.
  EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, StepsAtSixtyHertzOnGameTimeAndStopsAtTimeScaleZero) {
  auto* ball = Ball("ball", {0, 10, 0});
  Frames(60);
  EXPECT_EQ(physics().stepCount(), 60);
  const glm::vec3 before = Pos(ball);

  engine.SetTimeScale(0.0f);
  Frames(30);
  EXPECT_EQ(physics().stepCount(), 60);
  // Exact equality is right here: with no step run, nothing may touch the position, not even by
  // rounding.
  EXPECT_EQ(Pos(ball), before);

  engine.SetTimeScale(0.5f);
  // 30 frames of 1/60 s at half speed are 0.25 s of game time, or 15 steps, which takes the count
  // from 60 to 75.
  Frames(30);  // half speed: one step every other frame
  EXPECT_EQ(physics().stepCount(), 75);

  engine.SetTimeScale(1.0f);
  Frames(1, 1.0f / 30.0f);  // a long frame catches up with two steps
  EXPECT_EQ(physics().stepCount(), 77);
}

TEST_F(RigidbodyTest, SameInputsGiveTheSameMotion) {
  auto run = [] {
    // Each run has an engine of its own, so nothing the first run leaves behind can influence the
    // second.
    dl::Engine e;
    auto* g = e.CreateObject("Ground");
    g->transform().localPosition = {0, -0.5f, 0};
    g->AddComponent<dl::BoxCollider>()->size = {20, 1, 20};
    auto* o = e.CreateObject("crate");
    o->transform().localPosition = {0, 2, 0};
    // The tilt and the sideways impulse make the crate land unevenly, so contact handling takes
    // part in the result and not just free fall.
    o->transform().localRotation = glm::quat(glm::vec3(0.3f, 0.2f, 0.1f));
    o->AddComponent<dl::BoxCollider>();
    o->AddComponent<Rigidbody>()->AddForce({40, 0, 0}, ForceMode::Impulse);
    dltest::RunFor(e, 2.0);
    return std::pair{o->transform().position(), o->transform().rotation()};
  };
  const auto a = run(), b = run();
  // Compared without a tolerance, since a run that differs only in the last bit is already a
  // different motion.
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndDynamicBodyWritesItsOwn) {
  auto* mover = Box("platform", {0, 0, 0}, {4, 0.2f, 4}, true);
  auto* k = mover->GetComponent<Rigidbody>();
  k->SetKinematic(true);
  // 0.6 is half the platform's thickness (0.1) plus half the rider's height (0.5), so the two
  // touch from the start and the rider should end at 0.6 + 1.0 = 1.6.
  auto* rider = Box("rider", {0, 0.6f, 0}, glm::vec3(1), true);

  Frames(1);
  EXPECT_EQ(Pos(mover), glm::vec3(0, 0, 0)) << "gravity does not move a kinematic body";

  // Lift the platform from game code: the body follows and carries the rider up with it.
  for (int i = 0; i < 60; ++i) {
    mover->transform().localPosition.y += 1.0f / 60.0f;
    Frames(1);
  }
  EXPECT_NEAR(Pos(mover).y, 1.0f, 1e-5f);
  EXPECT_NEAR(Pos(rider).y, 1.6f, 0.05f);

  // Moving a dynamic body by hand teleports it, and it carries on from there (still rising
  // with the platform's speed, then falling).
  rider->transform().localPosition = {10, 5, 0};
  Frames(1);
  EXPECT_NEAR(Pos(rider).x, 10.0f, 1e-4f);
  // Rising at 1 m/s for one frame adds at most about 0.017 m, hence the tolerance of 0.03.
  EXPECT_NEAR(Pos(rider).y, 5.0f, 0.03f);
  Frames(30);
  // After about 0.52 s the rise has added 0.52 m and gravity taken about 1.31 m, which puts the
  // rider near 4.2.
  EXPECT_LT(Pos(rider).y, 4.5f);
}

TEST_F(RigidbodyTest, ImpulseChangesVelocityByImpulseOverMass) {
  physics().SetGravity({0, 0, 0});
  auto* o = Ball("shot", {0, 0, 0});
  auto* rb = o->GetComponent<Rigidbody>();
  rb->SetMass(2.0f);
  rb->SetDrag(0.0f, 0.0f);

  rb->AddForce({4, 0, 0}, ForceMode::Impulse);  // 4 N s on 2 kg: 2 m/s
  // Read before any step has run: an impulse must show in the velocity at once.
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
  Seconds(1.0);
  EXPECT_NEAR(Pos(o).x, 2.0f, 1e-3f);

  rb->AddForce({0, 3, 0}, ForceMode::VelocityChange);  // mass does not matter
  EXPECT_NEAR(rb->velocity().y, 3.0f, 1e-5f);
}

TEST_F(RigidbodyTest, ForceActsForOneStepAndScalesWithMass) {
  physics().SetGravity({0, 0, 0});
  auto* rb = Ball("pushed", {0, 0, 0})->GetComponent<Rigidbody>();
  rb->SetMass(2.0f);
  rb->SetDrag(0.0f, 0.0f);
  rb->AddForce({120, 0, 0});  // 120 N for 1/60 s on 2 kg: 1 m/s
  // Three frames instead of one, because a force that stayed applied would give 3 m/s and not 1.
  Frames(3);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
  rb->AddForce({0, 60, 0}, ForceMode::Acceleration);  // 60 m/s^2 for 1/60 s
  Frames(1);
  // The mass is still 2 kg, so 1 m/s shows that Acceleration mode does not divide by it; the same
  // number taken as a force would give 0.5 m/s.
  EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ForceOffCentreSpinsTheBody) {
  physics().SetGravity({0, 0, 0});
  auto* o = Box("door", {0, 0, 0}, glm::vec3(1), true);
  auto* rb = o->GetComponent<Rigidbody>();
  // The turning impulse is offset cross impulse: (0.5, 0, 0) x (0, 0, 5) = (0, -2.5, 0). The
  // linear part is the same as for a push through the centre.
  rb->AddForceAtPosition({0, 0, 5}, {0.5f, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f);
  EXPECT_LT(rb->angularVelocity().y, -1.0f);  // +Z push on the +X edge turns it about -Y
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForces) {
  auto* rb = Ball("held", {0, 0, 0})->GetComponent<Rigidbody>();
  rb->SetKinematic(true);
  rb->AddForce({100, 0, 0}, ForceMode::Impulse);
  rb->SetVelocity({5, 0, 0});
  Frames(10);
  EXPECT_EQ(Pos(rb->gameObject()), glm::vec3(0));

  // Made dynamic again it falls; the ragdoll switch does this.
  rb->SetKinematic(false);
  Frames(10);
  // Ten steps of free fall from rest are about 0.14 m, just past the bound.
  EXPECT_LT(Pos(rb->gameObject()).y, -0.1f);
}

TEST_F(RigidbodyTest, FrozenAxesHoldAndGravityCanBeOff) {
  auto* frozen = Ball("frozen", {0, 5, 0})->GetComponent<Rigidbody>();
  frozen->SetConstraints(dl::FreezeAll);
  auto* floating = Ball("floating", {3, 5, 0})->GetComponent<Rigidbody>();
  floating->SetUseGravity(false);
  auto* sideways = Ball("sideways", {6, 5, 0})->GetComponent<Rigidbody>();
  sideways->SetConstraints(dl::FreezePositionY);
  sideways->AddForce({0, 0, 3}, ForceMode::VelocityChange);

  Seconds(1.0);
  EXPECT_EQ(Pos(frozen->gameObject()), glm::vec3(0, 5, 0));
  EXPECT_NEAR(Pos(floating->gameObject()).y, 5.0f, 1e-5f);
  EXPECT_NEAR(Pos(sideways->gameObject()).y, 5.0f, 1e-5f);
  // Freezing Y must leave Z alone: 3 m/s for one second is about 3 m.
  EXPECT_GT(Pos(sideways->gameObject()).z, 2.5f);
}

TEST_F(RigidbodyTest, SleepingBodyWakesWhenPushed) {
  Ground();
  auto* rb = Box("crate", {0, 0.5f, 0}, glm::vec3(1), true)->GetComponent<Rigidbody>();
  Seconds(3.0);
  // An assertion, because waking the crate proves nothing unless it was asleep.
  ASSERT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(rb->IsSleeping());
  Frames(10);
  // Without gravity ten frames at 5 m/s would add 0.83 m; gravity takes back about 0.14 m, so the
  // crate is near 1.2.
  EXPECT_GT(Pos(rb->gameObject()).y, 0.9f);

  // The crate is still in the air here, so Sleep has to work on a body that has not come to rest.
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, ChildBodiesOfAMovingHierarchyLandWhereTheirBodiesAre) {
  // A ragdoll's bones are nested objects; each writes its world pose through its parents.
  physics().SetGravity({0, 0, 0});
  auto* root = engine.CreateObject("character");
  root->transform().localPosition = {5, 0, 0};
  // The quarter turn makes local and world axes differ, so a world pose written straight into
  // localPosition would put the bones in the wrong place.
  root->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  auto* hips = engine.CreateObject("Hips", root);
  hips->transform().localPosition = {0, 1, 0};
  hips->AddComponent<dl::SphereCollider>()->radius = 0.2f;
  auto* hipsBody = hips->AddComponent<Rigidbody>();
  auto* chest = engine.CreateObject("Chest", hips);
  chest->transform().localPosition = {0, 0.5f, 0};
  chest->AddComponent<dl::SphereCollider>()->radius = 0.2f;
  auto* chestBody = chest->AddComponent<Rigidbody>();

  hipsBody->SetVelocity({1, 0, 0});
  // Both velocities are in world space. The chest starts at (5, 1.5, 0) and must reach z = 2 by
  // its own motion, without also being carried 1 m along X by its moving parent.
  chestBody->SetVelocity({0, 0, 2});
  Seconds(1.0);
  EXPECT_NEAR(glm::distance(Pos(hips), glm::vec3(6, 1, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(Pos(chest), glm::vec3(5, 1.5f, 2)), 0.0f, 1e-3f);
}

}  // namespace

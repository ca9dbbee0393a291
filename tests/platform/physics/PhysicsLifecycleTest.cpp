/*
 * Follows objects in and out of the physics world as they are deactivated, disabled, destroyed, or
 * removed with their scene or engine. The tests compare the world's counts of bodies, colliders,
 * joints and Bullet objects around each change, so a leftover shows up as a wrong number. A body
 * and its collider share one Bullet object, while a collider without a body has one of its own.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/CharacterJoint.h"

namespace {

class PhysicsLifecycleTest : public dltest::PhysicsTest {};

TEST_F(PhysicsLifecycleTest, DeactivatedObjectLeavesTheWorldAndRejoinsWhereItIs) {
  Ground();
  auto* crate = Box("crate", {0, 3, 0}, glm::vec3(1), true);
  Frames(1);
  EXPECT_EQ(physics().bodyCount(), 1u);
  // The crate's body and the ground's bare collider make two Bullet objects, though only the crate
  // counts as a body.
  EXPECT_EQ(physics().bulletObjectCount(), 2u);

  crate->SetActive(false);
  // No frame runs between the call and these counts: deactivation has to take effect at once.
  EXPECT_EQ(physics().bodyCount(), 0u);
  EXPECT_EQ(physics().colliderCount(), 1u);
  EXPECT_EQ(physics().bulletObjectCount(), 1u);
  const float y = Pos(crate).y;
  Seconds(1.0);
  EXPECT_EQ(Pos(crate).y, y) << "an inactive body does not fall";
  dl::RaycastHit hit;
  // The ray may well hit the ground, so only a hit on the crate is wrong. The && also keeps hit
  // from being read after a miss.
  EXPECT_FALSE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, dl::kAllLayers, hit) &&
               hit.gameObject.Get() == crate);

  // Moved while out of the world, so it must rejoin at the new place and then fall to rest with
  // its centre half an edge above the ground.
  crate->transform().localPosition = {4, 2, 0};
  crate->SetActive(true);
  EXPECT_EQ(physics().bodyCount(), 1u);
  Seconds(2.0);
  EXPECT_NEAR(Pos(crate).x, 4.0f, 0.01f);
  EXPECT_NEAR(Pos(crate).y, 0.5f, 0.03f);
}

TEST_F(PhysicsLifecycleTest, DisabledBodyLeavesItsCollidersStatic) {
  auto* crate = Box("crate", {0, 3, 0}, glm::vec3(1), true);
  auto* rb = crate->GetComponent<dl::Rigidbody>();
  rb->SetEnabled(false);
  Seconds(0.5);
  EXPECT_EQ(Pos(crate).y, 3.0f);
  dl::RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.gameObject.Get(), crate);
  // The collider is still found by the ray, but the hit must not name a body that is disabled.
  EXPECT_FALSE(hit.rigidbody);
  rb->SetEnabled(true);
  Seconds(0.5);
  EXPECT_LT(Pos(crate).y, 2.0f);
}

TEST_F(PhysicsLifecycleTest, DestroyingObjectsMidSimulationLeavesNothingBehind) {
  Ground();
  std::vector<dl::GameObject*> crates;
  // The spacing of 1.01 leaves 1 cm between the cubes, so they do not overlap at the start: the
  // centres run from 0.5 to 9.59.
  for (int i = 0; i < 10; ++i) crates.push_back(Box("crate", {0, 0.5f + 1.01f * i, 0}, glm::vec3(1), true));
  // A limb jointed to the top crate, and a trigger on one crate.
  auto* limb = Ball("limb", {0, 11, 0}, 0.2f);
  limb->AddComponent<dl::CharacterJoint>()->connectedBody = crates.back()->GetComponent<dl::Rigidbody>();
  auto* sensor = crates[3]->AddComponent<dl::SphereCollider>();
  sensor->isTrigger = true;
  sensor->radius = 2;
  Frames(10);
  EXPECT_EQ(physics().connectedJointCount(), 1u);

  dl::Handle<dl::Rigidbody> top = crates.back()->GetComponent<dl::Rigidbody>();
  // Takes crates 0, 2, 4, 6 and 8, and the next line takes crate 9, the one the limb hangs on.
  // Crates 1, 3, 5 and 7 remain.
  for (size_t i = 0; i < crates.size(); i += 2) engine.Destroy(crates[i]);
  engine.Destroy(crates.back());
  Frames(1);  // destroyed at the frame's end; the joint reconnects at the next step
  EXPECT_EQ(physics().connectedJointCount(), 0u);
  Frames(1);
  // The handle was taken before the destruction and must now read as empty instead of pointing at
  // a dead body.
  EXPECT_FALSE(top);
  EXPECT_EQ(physics().bodyCount(), 5u);  // four crates and the limb
  EXPECT_EQ(physics().connectedJointCount(), 1u) << "the limb now hangs from the world";
  Seconds(1.0);

  engine.Destroy(limb);
  // The bound leaves out the last crate, which is already gone.
  for (size_t i = 1; i + 1 < crates.size(); i += 2) engine.Destroy(crates[i]);
  Frames(1);
  EXPECT_EQ(physics().bodyCount(), 0u);
  EXPECT_EQ(physics().colliderCount(), 1u);
  EXPECT_EQ(physics().bulletObjectCount(), 1u);
  Seconds(0.5);
}

TEST_F(PhysicsLifecycleTest, SceneLoadEmptiesTheWorldAndTheNextSceneSimulates) {
  engine.RegisterScene("Yard", [](dl::Engine& e) {
    auto* g = e.CreateObject("Ground");
    g->transform().localPosition = {0, -0.5f, 0};
    g->AddComponent<dl::BoxCollider>()->size = {20, 1, 20};
    for (int i = 0; i < 5; ++i) {
      auto* o = e.CreateObject("crate");
      o->transform().localPosition = {float(i) * 2, 2, 0};
      o->AddComponent<dl::BoxCollider>();
      o->AddComponent<dl::Rigidbody>();
      // The first crate stays free. The other four get a joint with no connected body, so each
      // hangs from a fixed point in the world.
      if (i > 0) {
        auto* j = o->AddComponent<dl::CharacterJoint>();
        j->anchor = {-1, 0, 0};
      }
    }
  });
  engine.RegisterScene("Empty", [](dl::Engine&) {});
  // A body that survives loads.
  auto* keeper = Ball("keeper", {0, 100, 0});
  // Starts at a height of 100 so that it stays clear of the crates and of the ray below while it
  // falls.
  keeper->DontDestroyOnLoad();

  engine.LoadScene("Yard");
  Seconds(0.5);
  // Five crates and the keeper; after the empty scene loads, only the keeper may be left in each
  // count.
  EXPECT_EQ(physics().bodyCount(), 6u);
  EXPECT_EQ(physics().connectedJointCount(), 4u);
  engine.LoadScene("Empty");
  Frames(1);
  EXPECT_EQ(physics().bodyCount(), 1u);
  EXPECT_EQ(physics().colliderCount(), 1u);
  EXPECT_EQ(physics().connectedJointCount(), 0u);
  EXPECT_EQ(physics().bulletObjectCount(), 1u);
  dl::RaycastHit hit;
  EXPECT_FALSE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));

  engine.LoadScene("Yard");
  Seconds(2.0);
  dl::GameObject* crate = engine.Find("crate");
  ASSERT_TRUE(crate);
  // A height of 0.5 is that of the free crate, made first, lying on the ground. It also shows that
  // the scene can be built a second time.
  EXPECT_NEAR(Pos(crate).y, 0.5f, 0.05f);
}

// Uses an engine of its own so that the teardown runs inside the test, with a parent, a jointed
// child and a trigger all still alive. There is nothing to measure: the test passes if reset()
// returns without a crash.
TEST_F(PhysicsLifecycleTest, EngineTearDownWithBodiesJointsAndTriggersIsClean) {
  auto e = std::make_unique<dl::Engine>();
  auto* a = e->CreateObject("a");
  a->AddComponent<dl::SphereCollider>();
  a->AddComponent<dl::Rigidbody>();
  auto* b = e->CreateObject("b", a);
  b->transform().localPosition = {0, 1, 0};
  b->AddComponent<dl::SphereCollider>()->isTrigger = true;
  b->AddComponent<dl::Rigidbody>();
  b->AddComponent<dl::CharacterJoint>()->connectedBody = a->GetComponent<dl::Rigidbody>();
  dltest::RunFor(*e, 0.5);
  e.reset();
  SUCCEED();
}

}  // namespace

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/constants.hpp>

#include "PhysicsFixture.h"

namespace {

using dl::LayerBit;
using dl::QueryTriggers;
using dl::RaycastHit;

constexpr int kNpcLayer = 13;

// A row of targets along +Z from the origin: a wall on layer 0 at z 10, an NPC at z 5 on the
// NPC layer, a trigger volume at z 2 and a box on the "Ignore Raycast" layer at z 3.
class QueryTest : public dltest::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // Expected distances are measured to the near faces, centre z less half the depth: the wall is
    // at 10 - 0.5 = 9.5, the zombie at 4.5, the volume at 1.5 and the hidden box at 3 - 0.25 =
    // 2.75.
    Box("wall", {0, 0, 10}, {4, 4, 1});
    auto* npc = Box("zombie", {0, 0, 5}, {1, 2, 1}, true, kNpcLayer);
    // There is no ground here, so a body that was not kinematic would drop out of the row.
    npc->GetComponent<dl::Rigidbody>()->SetKinematic(true);
    Box("volume", {0, 0, 2}, {2, 2, 1})->GetComponent<dl::BoxCollider>()->isTrigger = true;
    Box("hidden", {0, 0, 3}, {0.5f, 0.5f, 0.5f}, false, dl::kIgnoreRaycastLayer);
    Frames(1);  // let the trigger flag take effect
  }
};

// A row for either table. With an empty expected name the distance is not looked at; in the sphere
// table a negative distance means that any distance will do.
struct RayCase {
  const char* what;
  glm::vec3 origin, direction;
  float maxDistance;
  uint32_t mask;
  QueryTriggers triggers;
  const char* expected;  // object name, or "" for no hit
  float distance;
};

TEST_F(QueryTest, RaycastTable) {
  const RayCase cases[] = {
      {"nearest of several",
       {0, 0, 0},
       {0, 0, 1},
       100,
       dl::kDefaultRaycastLayers,
       QueryTriggers::Ignore,
       "zombie",
       4.5f},
      {"too short", {0, 0, 0}, {0, 0, 1}, 4.0f, dl::kDefaultRaycastLayers, QueryTriggers::Ignore, "", 0},
      {"miss to the side", {0, 0, 0}, {1, 0, 0}, 100, dl::kAllLayers, QueryTriggers::Collide, "", 0},
      {"NPC layer masked out", {0, 0, 0}, {0, 0, 1}, 100, LayerBit(0), QueryTriggers::Ignore, "wall", 9.5f},
      {"NPC layer only",
       {0, 0, 0},
       {0, 0, 1},
       100,
       LayerBit(kNpcLayer),
       QueryTriggers::Ignore,
       "zombie",
       4.5f},
      {"trigger when asked",
       {0, 0, 0},
       {0, 0, 1},
       100,
       dl::kDefaultRaycastLayers,
       QueryTriggers::Collide,
       "volume",
       1.5f},
      {"ignore-raycast layer on an all-layers mask",
       {0, 0, 0},
       {0, 0, 1},
       100,
       dl::kAllLayers,
       QueryTriggers::Ignore,
       "hidden",
       2.75f},
      {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, 100, LayerBit(0), QueryTriggers::Ignore, "wall", 9.5f},
      {"from inside the zombie",
       {0, 0, 5},
       {0, 0, 1},
       100,
       dl::kDefaultRaycastLayers,
       QueryTriggers::Ignore,
       "wall",
       4.5f},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, dl::kAllLayers, QueryTriggers::Collide, "", 0},
      {"nothing on the mask", {0, 0, 0}, {0, 0, 1}, 100, 0u, QueryTriggers::Collide, "", 0},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool got = physics().Raycast(c.origin, c.direction, c.maxDistance, c.mask, hit, c.triggers);
    ASSERT_EQ(got, std::string(c.expected) != "");
    if (!got) continue;
    ASSERT_TRUE(hit.gameObject);
    EXPECT_EQ(hit.gameObject->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    ASSERT_TRUE(hit.collider);
    EXPECT_EQ(hit.collider->gameObject(), hit.gameObject.Get());
  }
}

TEST_F(QueryTest, HitNamesTheBodyOfABodyCollider) {
  RaycastHit hit;
  // Called without a mask or trigger setting, the ray has to pass the volume and the hidden box to
  // reach the zombie.
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.rigidbody.Get(), engine.Find("zombie")->GetComponent<dl::Rigidbody>());
  // Reuses the same hit: the wall has no body, so the zombie's body from the query before must not
  // remain in it.
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerBit(0), hit));
  EXPECT_FALSE(hit.rigidbody);
}

TEST_F(QueryTest, SphereCastTable) {
  // The distance is how far the sphere's centre travels, so a head-on hit comes one radius, 0.2,
  // sooner than for a ray: the wall at 9.3, and 9.5 - 5 - 0.2 = 4.3 from inside the zombie. In the
  // grazing row the centre passes 0.65 - 0.5 = 0.15 from the zombie's side, less than the radius.
  // The sphere then touches an edge with its flank, later than 4.3, so that row gives no distance.
  const RayCase cases[] = {
      // The sphere's front reaches the zombie's face at z 4.5 after 4.5 - 0.2.
      {"nearest of several",
       {0, 0, 0},
       {0, 0, 1},
       750,
       LayerBit(kNpcLayer),
       QueryTriggers::Ignore,
       "zombie",
       4.3f},
      {"masked out", {0, 0, 0}, {0, 0, 1}, 750, LayerBit(0), QueryTriggers::Ignore, "wall", 9.3f},
      {"trigger skipped",
       {0, 0, 0},
       {0, 0, 1},
       750,
       dl::kDefaultRaycastLayers,
       QueryTriggers::Ignore,
       "zombie",
       4.3f},
      {"trigger when asked",
       {0, 0, 0},
       {0, 0, 1},
       750,
       dl::kDefaultRaycastLayers,
       QueryTriggers::Collide,
       "volume",
       1.3f},
      // Passes beside the zombie (0.5 wide) yet close enough for the sphere to graze it.
      {"grazes with its radius",
       {0.65f, 0, 0},
       {0, 0, 1},
       750,
       LayerBit(kNpcLayer),
       QueryTriggers::Ignore,
       "zombie",
       -1.0f},
      {"miss", {0, 0, 0}, {0, 1, 0}, 750, dl::kAllLayers, QueryTriggers::Collide, "", 0},
      {"too short", {0, 0, 0}, {0, 0, 1}, 4.0f, LayerBit(kNpcLayer), QueryTriggers::Ignore, "", 0},
      {"starts inside the zombie",
       {0, 0, 5},
       {0, 0, 1},
       750,
       dl::kDefaultRaycastLayers,
       QueryTriggers::Ignore,
       "wall",
       4.3f},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool got =
        physics().SphereCast(c.origin, 0.2f, c.direction, c.maxDistance, c.mask, hit, c.triggers);
    ASSERT_EQ(got, std::string(c.expected) != "");
    if (!got) continue;
    EXPECT_EQ(hit.gameObject->name(), c.expected);
    if (c.distance >= 0) {
      EXPECT_NEAR(hit.distance, c.distance, 0.02f);
    }
  }
}

TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
  const auto hits = physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 100, dl::kAllLayers, QueryTriggers::Collide);
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.gameObject->name());
  // The names are compared in order, so this checks the sorting by distance, 1.5, 2.75, 4.5 and
  // 9.5, as well as the set of hits.
  EXPECT_EQ(names, (std::vector<std::string>{"volume", "hidden", "zombie", "wall"}));
  EXPECT_TRUE(physics().RaycastAll({0, 0, 0}, {1, 0, 0}, 100, dl::kAllLayers).empty());
}

TEST_F(QueryTest, HitOnABodyOfSeveralCollidersNamesThePartHit) {
  auto* o = engine.CreateObject("two-part");
  // Stands 20 m to the side, out of line with the fixture's row of targets.
  o->transform().localPosition = {20, 0, 0};
  auto* left = o->AddComponent<dl::BoxCollider>();
  left->center = {0, 0, -1};
  auto* right = o->AddComponent<dl::SphereCollider>();
  right->center = {0, 0, 1};
  o->AddComponent<dl::Rigidbody>()->SetKinematic(true);
  physics().SyncTransforms();  // the centres were set after the colliders entered the world
  RaycastHit hit;
  // This ray comes down over the sphere, whose top is at y = 0.5, hence 5 - 0.5 = 4.5. Both
  // colliders belong to one body, so the hit has to tell them apart by the part struck.
  ASSERT_TRUE(physics().Raycast({20, 5, 1}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider.Get(), right);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ASSERT_TRUE(physics().Raycast({20, 5, -1}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider.Get(), left);
}

TEST_F(QueryTest, CollidersFollowTheirTransformAndShapeChanges) {
  auto* wall = engine.Find("wall");
  wall->transform().localPosition.z = 20;
  auto* box = wall->GetComponent<dl::BoxCollider>();
  Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerBit(0), hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);

  box->size.z = 3;
  wall->transform().localScale = {1, 1, 2};  // 6 deep: the face is at 20 - 3
  Frames(1);
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerBit(0), hit));
  EXPECT_NEAR(hit.distance, 17.0f, 1e-3f);

  box->SetEnabled(false);
  // Disabling the collider has to work without a frame in between. The trigger volume is also on
  // layer 0, but it is skipped by default, so nothing else is left to hit.
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerBit(0), hit));
  box->SetEnabled(true);
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerBit(0), hit));
}

// The step skips colliders whose transforms stand as they were: any change up the chain, or to
// the collider's centre, must still move it. The post stands 8 m up +X from a parent at the origin.
TEST_F(QueryTest, StaticCollidersFollowEveryChangeUpTheirParentChain) {
  auto* grand = engine.CreateObject("yard");
  auto* parent = engine.CreateObject("fence", grand);
  auto* post = Box("post", {8, 0, 0}, {1, 4, 1});
  post->SetParent(parent);
  struct Case {
    const char* what;
    std::function<void()> change;
    float distance;  // along +X from the origin at height 0
  };
  const Case cases[] = {
      {"as built", [] {}, 7.5f},
      {"the parent moves", [&] { parent->transform().localPosition.x = 2; }, 9.5f},
      {"the grandparent moves", [&] { grand->transform().localPosition.x = -4; }, 5.5f},
      {"the parent scales",
       [&] {
         parent->transform().localScale = {0.5f, 1, 1};
       },
       1.75f},
      {"the centre moves",
       [&] {
         post->GetComponent<dl::BoxCollider>()->center = {4, 0, 0};
       },
       3.75f},
      {"the parent turns half round",
       [&] { parent->transform().localRotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)); },
       0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Frames(1);
    RaycastHit hit;
    const bool found = physics().Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerBit(0), hit);
    if (c.distance == 0.0f) {
      EXPECT_FALSE(found && hit.collider.Get() == post->GetComponent<dl::BoxCollider>());
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider.Get(), post->GetComponent<dl::BoxCollider>());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  }
}

// Bullet is left to refit only awake objects' bounds: whatever game code moves must still be
// found where it now is, and a kinematic body crept along in steps too small to send each time
// still arrives.
TEST_F(QueryTest, MovedStaticSleepingAndCreepingObjectsAreFoundWhereTheyAre) {
  RaycastHit hit;
  auto* crate = Box("crate", {0, 0, 30}, glm::vec3(1), true);
  auto* rb = crate->GetComponent<dl::Rigidbody>();
  rb->SetUseGravity(false);
  Frames(1);
  rb->Sleep();
  Frames(1);
  ASSERT_TRUE(rb->IsSleeping());
  crate->transform().localPosition = {0, 0, -8};  // teleported while asleep
  Frames(1);
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, -1}, 100, LayerBit(0), hit));
  EXPECT_EQ(hit.collider.Get(), crate->GetComponent<dl::BoxCollider>());
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

  auto* npc = engine.Find("zombie");  // kinematic, on the NPC layer at z 5
  for (int i = 0; i < 1000; ++i) {    // 5 cm in all
    npc->transform().localPosition.x += 5e-5f;
    Frames(1);
  }
  ASSERT_TRUE(physics().Raycast({0.54f, 0, 0}, {0, 0, 1}, 100, LayerBit(kNpcLayer), hit));
  EXPECT_EQ(hit.collider.Get(), npc->GetComponent<dl::BoxCollider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  Frames(5);  // standing still: the body stays where it was last sent
  ASSERT_TRUE(physics().Raycast({0.54f, 0, 0}, {0, 0, 1}, 100, LayerBit(kNpcLayer), hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

}  // namespace

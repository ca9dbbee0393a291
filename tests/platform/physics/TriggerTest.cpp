/*
 * Checks when an overlap with a trigger is reported, to whom and how often, and which pairs the
 * ignore rules keep apart. SetUp places a trigger cube of side 2 at the origin, and tests send
 * bodies into it or switch colliders on and off. An EntryRecorder on each side adds a line to the
 * shared g_entries list, whose size and order are then compared with what should have been
 * reported. The tests that need falling bodies turn gravity back on and drop their crates at z =
 * 5, clear of the zone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace {

// Records who entered, as "<this object> <- <other object>".
std::vector<std::string> g_entries;
class EntryRecorder : public dl::Component {
 public:
  void OnTriggerEnter(dl::GameObject& other) override {
    // The receiver's name comes first, so the list also shows which of the two objects was told
    // first.
    g_entries.push_back(gameObject()->name() + " <- " + other.name());
  }
};

class TriggerTest : public dltest::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // The list is global and outlives each fixture, so entries of an earlier test would otherwise
    // be counted here.
    g_entries.clear();
    // Without gravity a visitor keeps to a straight line through the zone.
    physics().SetGravity({0, 0, 0});
    zone = Box("zone", {0, 0, 0}, glm::vec3(2));
    zone->GetComponent<dl::BoxCollider>()->isTrigger = true;
    zone->AddComponent<EntryRecorder>();
  }
  dl::GameObject* Visitor(const char* name, glm::vec3 pos) {
    auto* v = Ball(name, pos, 0.25f);
    v->AddComponent<EntryRecorder>();
    // With no drag the speed stays constant, so tests can work out where a visitor is at a given
    // time.
    v->GetComponent<dl::Rigidbody>()->SetDrag(0, 0);
    return v;
  }
  dl::GameObject* zone = nullptr;
};

using Entries = std::vector<std::string>;

TEST_F(TriggerTest, EntryIsReportedOnceToBothObjects) {
  auto* v = Visitor("ball", {-3, 0, 0});
  // The ball touches the zone when its centre reaches -1.25, after about 0.58 s. It is at the
  // zone's centre after 1 s and at x = 3, well outside, after 2 s.
  v->GetComponent<dl::Rigidbody>()->SetVelocity({3, 0, 0});
  Seconds(1.0);  // into the zone, and on through it: the trigger does not push
  EXPECT_EQ(g_entries, (Entries{"zone <- ball", "ball <- zone"}));
  EXPECT_NEAR(Pos(v).x, 0.0f, 0.1f);
  EXPECT_NEAR(v->GetComponent<dl::Rigidbody>()->velocity().x, 3.0f, 1e-3f);

  Seconds(1.0);  // out the far side
  // Leaving adds nothing to the list; it only makes the next overlap count as a new entry.
  EXPECT_EQ(g_entries.size(), 2u);
  v->GetComponent<dl::Rigidbody>()->SetVelocity({-3, 0, 0});
  Seconds(1.0);  // and back in: a new entry
  EXPECT_EQ(g_entries.size(), 4u);
}

TEST_F(TriggerTest, BodyRestingInsideStaysEnteredOnceAndReEntersAfterReEnable) {
  auto* v = Visitor("ball", {0, 0, 0});
  Seconds(2.0);
  EXPECT_EQ(g_entries.size(), 2u);
  v->GetComponent<dl::SphereCollider>()->SetEnabled(false);
  // The collider stays off for two frames so that the simulation runs without the overlap before
  // it comes back.
  Frames(2);
  v->GetComponent<dl::SphereCollider>()->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(g_entries.size(), 4u);
}

TEST_F(TriggerTest, NoEntryWithoutABodyOrForAnInactiveTrigger) {
  Box("static box", {0, 0, 0}, glm::vec3(0.5f))->AddComponent<EntryRecorder>();
  Frames(5);
  EXPECT_TRUE(g_entries.empty()) << "two colliders without a body never meet";

  zone->GetComponent<dl::BoxCollider>()->SetEnabled(false);
  // The ball already overlaps the zone when the trigger is switched on below, so the entry must
  // come from the overlap itself and not from crossing the edge.
  Visitor("ball", {0, 0, 0});
  Frames(5);
  EXPECT_TRUE(g_entries.empty());
  zone->GetComponent<dl::BoxCollider>()->SetEnabled(true);  // enabled late, like a climb trigger
  Frames(2);
  EXPECT_EQ(g_entries, (Entries{"zone <- ball", "ball <- zone"}));
}

TEST_F(TriggerTest, KinematicBodyEntersAndHandlerMayDisableColliders) {
  auto* player = Box("player", {-3, 0, 0}, glm::vec3(0.5f), true);
  player->GetComponent<dl::Rigidbody>()->SetKinematic(true);
  // Switches off both colliders from inside the callback, while the physics system is still
  // reporting the entry.
  struct Disabler : dl::Component {
    void OnTriggerEnter(dl::GameObject& other) override {
      other.GetComponent<dl::Collider>()->SetEnabled(false);
      gameObject()->GetComponent<dl::Collider>()->SetEnabled(false);
      ++hits;
    }
    int hits = 0;
  };
  auto* d = zone->AddComponent<Disabler>();
  // 60 moves of 0.1 take the player from -3 to 3, right through the zone, so a second report would
  // have had its chance.
  for (int i = 0; i < 60; ++i) {
    player->transform().localPosition.x += 0.1f;
    Frames(1);
  }
  EXPECT_EQ(d->hits, 1);
  // The count covers enabled colliders only: both objects still exist, but neither collider takes
  // part any more.
  EXPECT_EQ(physics().colliderCount(), 0u);
}

TEST_F(TriggerTest, IgnoredPairsPassThroughAndDoNotReport) {
  physics().SetGravity({0, -9.81f, 0});
  Ground();
  auto* crate = Box("crate", {0, 3, 5}, glm::vec3(1), true);
  auto* ground = engine.Find("Ground");
  physics().IgnoreCollision(crate->GetComponent<dl::Collider>(), ground->GetComponent<dl::Collider>());
  // Asked with the arguments swapped, since an ignored pair has no order.
  EXPECT_TRUE(physics().GetIgnoreCollision(ground->GetComponent<dl::Collider>(),
                                           crate->GetComponent<dl::Collider>()));
  Seconds(2.0);
  EXPECT_LT(Pos(crate).y, -5.0f) << "fell through the ground";

  auto* v = Visitor("ball", {-3, 0, 0});
  physics().IgnoreCollision(v->GetComponent<dl::Collider>(), zone->GetComponent<dl::Collider>());
  v->GetComponent<dl::Rigidbody>()->SetVelocity({3, 0, 0});
  Seconds(1.0);
  EXPECT_TRUE(g_entries.empty());
}

TEST_F(TriggerTest, IgnoringAPairThatAlreadyRestsTogetherTakesEffectAndCanBeUndone) {
  physics().SetGravity({0, -9.81f, 0});
  Ground();
  auto* crate = Box("crate", {0, 0.5f, 5}, glm::vec3(1), true);
  Seconds(1.0);
  ASSERT_NEAR(Pos(crate).y, 0.5f, 0.02f);
  auto* a = crate->GetComponent<dl::Collider>();
  auto* b = engine.Find("Ground")->GetComponent<dl::Collider>();
  physics().IgnoreCollision(a, b);
  // A sleeping crate would stay where it is although nothing holds it up any longer.
  crate->GetComponent<dl::Rigidbody>()->WakeUp();
  Seconds(0.25);
  // A quarter second of free fall is about 0.31 m, from 0.5 down to about 0.19.
  EXPECT_LT(Pos(crate).y, 0.3f);
  physics().IgnoreCollision(a, b, false);
  EXPECT_FALSE(physics().GetIgnoreCollision(a, b));
  // The crate is inside the ground by now, so it is lifted clear to land afresh on a contact that
  // counts again.
  crate->transform().localPosition.y = 2;
  Seconds(2.0);
  EXPECT_NEAR(Pos(crate).y, 0.5f, 0.02f);
}

TEST_F(TriggerTest, LayerMatrixSeparatesLayers) {
  physics().SetGravity({0, -9.81f, 0});
  Ground();
  auto* debris = Box("debris", {0, 2, 5}, glm::vec3(1), true, 9);
  auto* crate = Box("crate", {3, 2, 5}, glm::vec3(1), true, 10);
  // Box's last argument is the layer, and the ground is on layer 0. The crate on layer 10 is the
  // control: it must still land.
  physics().IgnoreLayerCollision(9, 0);
  EXPECT_TRUE(physics().GetIgnoreLayerCollision(0, 9));
  EXPECT_FALSE(physics().GetIgnoreLayerCollision(0, 10));
  Seconds(2.0);
  EXPECT_LT(Pos(debris).y, -5.0f);
  EXPECT_NEAR(Pos(crate).y, 0.5f, 0.02f);
}

}  // namespace

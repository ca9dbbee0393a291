// The player's weapons: what a shot hits, what it reports, how often it may fire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FpsFixture.h"
#include "platform/fpskit/BodyPartRelay.h"
#include "platform/fpskit/NpcBrain.h"
#include "platform/render/ParticleBurst.h"

namespace {

using dl::kNpcLayer;
using dl::LayerBit;

// Keeps a copy of every report the holder sends for a hit on the NPC layer. The copies outlive the
// shot, but the object handles in them read empty once the target is destroyed, so names are
// looked up with that in mind.
class WeaponTest : public dltest::FpsTest {
 protected:
  void SetUp() override {
    FpsTest::SetUp();
    Player();
    rig.holder->onNpcHit = [this](const dl::WeaponHit& h) { hits.push_back(h); };
  }
  dl::Weapon* Gun(dl::WeaponData d = {}) {
    dl::Weapon* w = dl::AddWeapon(engine, *rig.holder, d);
    Frames(1);  // the holder starts and selects it
    return w;
  }
  // A target the size of a person straight ahead of the eye at distance z.
  dl::GameObject* Target(const char* name, float z, int layer = kNpcLayer) {
    // The box is 0.5 deep and centred on z, so its near face, where a shot lands, is at z - 0.25.
    dl::GameObject* o = Box(name, {0, Eye().y, z}, {1, 1, 0.5f}, layer);
    physics().SyncTransforms();  // shoot at it at once
    return o;
  }
  glm::vec3 Eye() const { return rig.camera->transform().position(); }
  // One trigger pull followed by the frame that handles it; anything the shot reports is in hits
  // when this returns.
  void Press() {
    input().PressFire();
    Frames(1);
  }
  std::vector<std::string> HitNames() const {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject ? h.gameObject->name() : "<gone>");
    return out;
  }

  std::vector<dl::WeaponHit> hits;
};

// One scene serves all four cases, and only the weapon's mask and range change. The near faces are
// at 2.75 for the crate, 4.75 for "near" and 9.75 for "far", so a range of 4 stops short of both
// targets. When the mask includes layer 0 the crate takes the shot, and since scenery is not
// reported the expected list is empty.
TEST_F(WeaponTest, HitsTheNearestTargetItsMaskSees) {
  struct Case {
    const char* what;
    uint32_t mask;
    float range;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"scenery in front shields both", dl::kPlayerCollisionMask, 200, {}},
      {"scenery's layer masked out: the nearer of two", LayerBit(kNpcLayer), 200, {"near"}},
      {"out of range", LayerBit(kNpcLayer), 4.0f, {}},
      {"NPC layer masked out", LayerBit(0), 200, {}},
  };
  Target("far", 10);
  Target("near", 5);
  Target("crate", 3, 0);  // scenery in front of both
  dl::Weapon* w = Gun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hits.clear();
    w->data.hitMask = c.mask;
    w->data.range = c.range;
    // Each case fires the same weapon, so a shot still inside the interval of the previous case
    // would be refused and look like a miss.
    Seconds(0.5);  // past the fire interval
    Press();
    EXPECT_EQ(HitNames(), c.expected);
  }
}

TEST_F(WeaponTest, ReportsTheShotToTheGame) {
  dl::WeaponData d;
  d.damage = 35.0f;
  dl::Weapon* w = Gun(d);
  dl::GameObject* npc = Target("npc", 6);
  Press();
  ASSERT_EQ(hits.size(), 1u);
  const dl::WeaponHit& h = hits[0];
  EXPECT_EQ(h.damage, 35.0f);
  EXPECT_EQ(h.gameObject.Get(), npc);
  EXPECT_EQ(h.weapon.Get(), w->gameObject());
  // The target is centred at 6 and is 0.5 deep: 6 - 0.25 = 5.75. The distance is the same number
  // because the eye is at z 0 and the shot runs straight along z.
  EXPECT_NEAR(h.point.z, 5.75f, 1e-3f) << "on the target's near face";
  EXPECT_NEAR(h.direction.z, 1.0f, 1e-5f);
  EXPECT_NEAR(h.distance, 5.75f, 1e-3f);
  EXPECT_FALSE(h.bodyPart);
  EXPECT_TRUE(rig.player->hitMarkerVisible());
  EXPECT_TRUE(w->muzzleFlash->isPlaying());
  Seconds(1.0);
  EXPECT_FALSE(rig.player->hitMarkerVisible());
  EXPECT_EQ(w->shotsFired(), 1);
}

// A hit on a body part travels two ways. The game's callback gets the weapon's own 20 damage,
// while the relay multiplies it for the character's receiver: 20 * 2.5 = 50 for the head and 20 *
// 0.5 = 10 for the leg. With the character's NpcBrain disabled the relay passes nothing on, yet
// the callback still hears of the hit.
TEST_F(WeaponTest, BodyPartsPassTheHitOnWithTheirMultiplier) {
  struct Case {
    const char* what;
    float multiplier;
    bool brainOn;
    float expected;  // damage the character receives, 0 for none
  };
  const Case cases[] = {
      {"head", 2.5f, true, 50.0f},
      {"leg", 0.5f, true, 10.0f},
      {"ragdolling body", 2.5f, false, 0.0f},
  };
  dl::WeaponData d;
  d.damage = 20.0f;
  dl::Weapon* w = Gun(d);
  auto* root = engine.CreateObject("soldier");
  auto* hp = root->AddComponent<dltest::RecordingReceiver>();
  auto* brain = root->AddComponent<dl::NpcBrain>();
  dl::GameObject* part = Target("Head", 4);
  // No owner is assigned to the relay in this test, so it has to reach the receiver on root
  // through this parenting.
  part->SetParent(root, true);
  auto* partBody = part->AddComponent<dl::Rigidbody>();
  // A kinematic body ignores gravity, so the part stays in the line of fire through all the cases.
  partBody->SetKinematic(true);
  auto* relay = part->AddComponent<dl::BodyPartRelay>();
  relay->bodyForce = 7.0f;
  Frames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hp->calls.clear();
    hits.clear();
    relay->damageMultiplier = c.multiplier;
    brain->SetEnabled(c.brainOn);
    Seconds(0.5);
    Press();
    ASSERT_EQ(hits.size(), 1u) << "the game hears of every hit on the NPC layer";
    EXPECT_EQ(hits[0].bodyPart.Get(), relay);
    // The multiplier must not leak into this report, or a game that handles damage itself would
    // get it already scaled.
    EXPECT_EQ(hits[0].damage, 20.0f) << "the game's road gets the weapon's own damage";
    if (c.expected == 0.0f) {
      EXPECT_TRUE(hp->calls.empty());
      continue;
    }
    ASSERT_EQ(hp->calls.size(), 1u);
    const auto& call = hp->calls[0];
    EXPECT_FLOAT_EQ(call.damage, c.expected);
    EXPECT_TRUE(call.isPlayer);
    EXPECT_FALSE(call.isExplosion);
    EXPECT_EQ(call.attacker, w->gameObject());
    EXPECT_EQ(call.hitBody, partBody);
    EXPECT_EQ(call.bodyForce, 7.0f);
    // attackerPos carries the point that was hit, 4 - 0.25 = 3.75, and not the shooter's place at
    // z 0.
    EXPECT_NEAR(call.attackerPos.z, 3.75f, 1e-3f);
  }
}

TEST_F(WeaponTest, FiresNoFasterThanItsInterval) {
  struct Case {
    const char* what;
    bool automatic;
    int heldFrames;
    int expectedShots;
  };
  // 0.25 s between shots is 15 frames: a shot on the first held frame, then every 15th.
  const Case cases[] = {
      // Pressed and let go between two frames (a touchpad tap, a quick click on a slow frame).
      {"automatic, a click inside one frame", true, 0, 1},
      {"single shot, a click inside one frame", false, 0, 1},
      {"automatic, one frame", true, 1, 1},
      {"automatic, a second", true, 60, 4},
      {"automatic, just past four intervals", true, 61, 5},
      {"single shot held a second", false, 60, 1},
  };
  Target("npc", 6);
  dl::WeaponData d;
  d.fireInterval = 0.25f;
  dl::Weapon* w = Gun(d);
  // shotsFired counts over the weapon's whole life, so each case compares against the count taken
  // just before its press.
  long long before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->data.automatic = c.automatic;
    // Clears the interval left by the previous case, so the first held frame can fire.
    Seconds(1.0);
    before = w->shotsFired();
    input().OnMouseButton(dl::MouseButton::Left, true, {10, 10});
    // With heldFrames at 0 the press and the release both arrive before a tick, and the weapon
    // must still fire once. Held for 60 frames, an automatic fires on frames 1, 16, 31 and 46;
    // frame 61 adds the fifth shot.
    Frames(c.heldFrames);
    input().OnMouseButton(dl::MouseButton::Left, false, {10, 10});
    Frames(1);
    EXPECT_EQ(w->shotsFired() - before, c.expectedShots);
  }
  // Presses faster than the interval: only the ones after it has passed fire.
  w->data.automatic = false;
  Seconds(1.0);
  before = w->shotsFired();
  // Presses land on frames 1, 6, 11, 16, 21 and 26. The shot on frame 1 blocks those on 6 and 11,
  // the one on 16 fires, and the last two fall inside its interval, which leaves two shots.
  for (int i = 0; i < 6; ++i) {
    Press();    // one frame down, then...
    Frames(4);  // ...released for four: a press every 5 frames, three per interval
  }
  EXPECT_EQ(w->shotsFired() - before, 2);
}

TEST_F(WeaponTest, MagazineEmptiesAndReloadsFromTheReserve) {
  Target("npc", 6);
  dl::WeaponData d;
  d.fireInterval = 0.1f;
  d.magazineSize = 2;
  d.reserveAmmo = 3;
  d.reloadTime = 1.0f;
  dl::Weapon* w = Gun(d);
  EXPECT_EQ(w->ammo, 2);
  // Two presses use up the magazine; the third finds it empty, fires nothing and starts the
  // reload, which is 0.2 s along when the loop ends.
  for (int i = 0; i < 3; ++i) {
    Press();
    Seconds(0.2);
  }
  EXPECT_EQ(w->shotsFired(), 2);
  EXPECT_TRUE(w->reloading()) << "a press on an empty magazine reloads";
  Press();
  EXPECT_EQ(w->shotsFired(), 2) << "no shot while reloading";
  // Together with the 0.2 s already gone this passes the 1 s reload time. Two rounds move from the
  // reserve to the magazine, so 3 becomes 1.
  Seconds(1.0);
  EXPECT_FALSE(w->reloading());
  EXPECT_EQ(w->ammo, 2);
  EXPECT_EQ(w->data.reserveAmmo, 1);
  // Still two, so the press made during the reload was dropped and not saved up for when the
  // magazine was full.
  EXPECT_EQ(hits.size(), 2u);
}

// The target's near face is at 1.2 - 0.25 = 0.95, inside the 1.5 range. The 0.3 s delay is 18
// frames: the press and the first wait reach about frame 13, with no hit yet, and the second wait
// reaches about frame 22, with the strike done and the swing over.
TEST_F(WeaponTest, MeleeStrikesAfterItsSwingDelay) {
  Target("npc", 1.2f);
  dl::WeaponData d;
  d.melee = true;
  d.meleeSwingDelay = 0.3f;
  d.range = 1.5f;
  d.fireInterval = 0.6f;
  dl::Weapon* knife = Gun(d);
  Press();
  EXPECT_TRUE(knife->meleeActive());
  EXPECT_TRUE(hits.empty());
  Seconds(0.2);
  EXPECT_TRUE(hits.empty());
  Seconds(0.15);
  EXPECT_FALSE(knife->meleeActive());
  EXPECT_EQ(hits.size(), 1u);
}

TEST_F(WeaponTest, HoldsFireWithoutControlsWhilePausedOrDead) {
  Target("npc", 6);
  dl::Weapon* w = Gun();
  rig.input->SetEnabled(false);
  Press();
  rig.input->SetEnabled(true);
  engine.SetTimeScale(0.0f);
  Press();
  engine.SetTimeScale(1.0f);
  EXPECT_EQ(w->shotsFired(), 0);
  // Far more damage than the player can survive; from here on it is death, not the pause or the
  // switched-off controls, that holds the fire.
  rig.player->ApplyDamage(500.0f);
  Press();
  EXPECT_EQ(w->shotsFired(), 0);
  EXPECT_FALSE(w->gameObject()->activeSelf()) << "a dead player's weapons are put away";
}

TEST_F(WeaponTest, ShootingLooseScenerySpawnsAnImpactAndPushesIt) {
  dl::WeaponData d;
  d.impactForce = 5.0f;
  dl::Weapon* w = Gun(d);
  int impacts = 0;
  // The weapon calls this to make the effect and then clears the object away itself, once
  // impactStayTime has passed.
  w->impactEffect = [&impacts](dl::Engine& e) {
    ++impacts;
    return e.CreateObject("Impact");
  };
  w->impactStayTime = 0.5f;
  dl::GameObject* barrel = Target("barrel", 5, 0);
  // The box reaches 0.5 above and below its centre, so lifted by 0.3 it still crosses the eye line
  // and the shot lands.
  barrel->transform().localPosition.y += 0.3f;  // resting on nothing: it will fall; push is along z
  auto* rb = barrel->AddComponent<dl::Rigidbody>();
  Frames(1);
  Press();
  EXPECT_EQ(impacts, 1);
  EXPECT_TRUE(hits.empty()) << "scenery is not the game's business";
  // Gravity adds nothing along z, so this speed can only come from the shot's push.
  EXPECT_GT(rb->velocity().z, 1.0f);
  EXPECT_NE(engine.Find("Impact"), nullptr);
  Seconds(0.6);
  EXPECT_EQ(engine.Find("Impact"), nullptr) << "impacts clear away after their stay time";
}

// Covers a target destroyed in the middle of its own hit report, then a relay that outlives its
// character. Destroy leaves the object usable until the frame has run, which is why the relay can
// still deliver the first hit after the callback asked for its target's removal.
TEST_F(WeaponTest, TargetsThatGoAwayAreHarmless) {
  dl::Weapon* w = Gun();
  auto* root = engine.CreateObject("soldier");
  auto* hp = root->AddComponent<dltest::RecordingReceiver>();
  dl::GameObject* part = Target("Chest", 5);
  auto* relay = part->AddComponent<dl::BodyPartRelay>();
  // This part has no parent, so the relay is told directly which character it belongs to.
  relay->owner = root;
  // The game destroys what it shot at the moment it hears of it.
  rig.holder->onNpcHit = [this](const dl::WeaponHit& h) {
    hits.push_back(h);
    if (h.gameObject) engine.Destroy(h.gameObject.Get());
  };
  Frames(1);
  Press();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hp->calls.size(), 1u) << "the relay still passes this hit on";
  Frames(1);
  EXPECT_FALSE(hits[0].gameObject) << "the report's handles read empty once it is gone";
  EXPECT_FALSE(hits[0].bodyPart);
  Seconds(0.5);
  // The target is gone, so this shot counts for the weapon but adds no report.
  Press();
  EXPECT_EQ(hits.size(), 1u);
  // A relay whose owner is gone hands nothing on.
  dl::GameObject* leg = Target("Leg", 4);
  auto* legRelay = leg->AddComponent<dl::BodyPartRelay>();
  legRelay->owner = root;
  engine.Destroy(root);
  Frames(2);
  // Also shows that the holder can fire at an NPC target with no callback set.
  rig.holder->onNpcHit = nullptr;
  Seconds(0.5);
  Press();
  EXPECT_EQ(w->shotsFired(), 3);
  EXPECT_EQ(legRelay->receiver(), nullptr);
}

// The holder takes the chosen index only if it names a carried weapon. An uncarried choice, or an
// index outside the four such as 7 or -1, falls back to weapon 0, which then becomes carried even
// if it was not before.
TEST_F(WeaponTest, HolderStartsWithTheChosenWeaponWhenCarried) {
  struct Case {
    int chosen;
    bool chosenCarried;
    int expected;
  };
  const Case cases[] = {{2, true, 2}, {2, false, 0}, {7, true, 0}, {-1, true, 0}, {0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "chosen " << c.chosen << " carried " << c.chosenCarried);
    dl::FpsRig r = dl::BuildFpsPlayer(engine);
    std::vector<dl::Weapon*> ws;
    for (int i = 0; i < 4; ++i) {
      dl::WeaponData d;
      d.name = "gun" + std::to_string(i);
      ws.push_back(dl::AddWeapon(engine, *r.holder, d, i == c.chosen && c.chosenCarried));
    }
    // Must be set before the first frame, since that is when the holder starts and picks its
    // weapon. The reference to c stays valid because the rig is destroyed before the loop moves
    // on.
    r.holder->chooseFirstWeapon = [&c] { return c.chosen; };
    Frames(1);
    EXPECT_EQ(r.holder->currentIndex(), c.expected);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ws[i]->index(), i);
      EXPECT_EQ(ws[i]->gameObject()->activeSelf(), i == c.expected);
    }
    EXPECT_EQ(ws[0]->carried, c.expected == 0) << "falling back, the starting weapon counts as carried";
    // Weapon 3 is not chosen in any case, so it is uncarried throughout.
    EXPECT_FALSE(r.holder->SelectWeapon(3)) << "an uncarried weapon stays away";
    engine.Destroy(r.root);
    Frames(1);
  }
}

}  // namespace

// What a hit taken shows and sounds like, on the kit's player body: the edge flash as strong as
// the hit, the marker pointing to the attacker, the hurt sound, the view kick (only with screen
// shake on), and the heartbeat and vignette of low health, all in game time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/PlayerHurtFeedback.h"
#include "platform/fpskit/FpsFixture.h"
#include "platform/fpskit/PlayerLook.h"
#include "platform/ui/UiFactory.h"
#include "support/RecordedAudio.h"

namespace {

using dltest::Clip;

// Puts a player with 200 hit points and a hurt overlay on a canvas, with audio going to a recorder
// so that sounds can be counted.
class PlayerHurtFeedbackTest : public dltest::FpsTest {
 protected:
  void SetUp() override {
    FpsTest::SetUp();
    // The recorder opens before the player and the overlay exist, so no sound of theirs is missed.
    dltest::OpenRecordedAudio(log);
    Player();
    // 200 points keep the direction test's five hits, 90 damage in all, well above the low health
    // range, so no heartbeat mixes in.
    rig.player->hitPoints = rig.player->maxHitPoints = 200.0f;
    dl::GameObject* canvas = dl::ui::CreateCanvas(engine, "Canvas");
    auto* hurtRoot = engine.CreateObject("HurtOverlay", canvas);
    hurt = hurtRoot->AddComponent<PlayerHurtFeedback>();
    hurt->player = rig.player;
    hurt->edgeFlash = dl::ui::CreateImage(engine, hurtRoot, "Flash", {0.5f, 0.5f}, {0, 0}, {10, 10});
    hurt->lowHealthVignette =
        dl::ui::CreateImage(engine, hurtRoot, "Vignette", {0.5f, 0.5f}, {0, 0}, {10, 10});
    hurt->hitDirection =
        dl::ui::CreateImage(engine, hurtRoot, "Marker", {0.5f, 0.5f}, {0, 0}, {10, 10})->gameObject();
    hurt->hurtSound = Clip("hurt");
    hurt->heartbeatSound = Clip("heartbeat");
    // One frame lets the overlay start before a test deals the first damage.
    Frames(1);
  }
  void TearDown() override {
    dltest::CloseRecordedAudio();
    FpsTest::TearDown();
  }
  // Counts by clip name over the whole log, so tests compare with an earlier count or expect none
  // before.
  int Plays(const std::string& clip) const {
    int n = 0;
    for (const auto& p : log->plays) n += p.clip == clip;
    return n;
  }
  dl::GameObject* Attacker(glm::vec3 at) {
    dl::GameObject* a = engine.CreateObject("attacker");
    a->transform().localPosition = at;
    return a;
  }

  std::shared_ptr<dl::test::BackendLog> log = std::make_shared<dl::test::BackendLog>();
  // Owned by its game object in the engine; the fixture only borrows it.
  PlayerHurtFeedback* hurt = nullptr;
};

TEST_F(PlayerHurtFeedbackTest, AHitFlashesAsHardAsItHitsAndPointsToTheAttacker) {
  struct Case {
    const char* what;
    glm::vec3 from;  // the player stands at the origin looking along +z
    float damage;
    float angle;  // degrees clockwise from straight ahead
    float flash;
  };
  // The flash is the damage over 30, so 10 gives a third and 30 gives full strength. The angle
  // comes from x and z alone: x -10 with z 10 is 45 degrees to the left, whatever the height.
  const Case cases[] = {
      {"a shot from ahead", {0, 1, 20}, 10, 0, 10.0f / 30.0f},
      {"a blow from the right", {1, 0, 0}, 30, 90, 1.0f},
      {"a blow from behind", {0, 0, -1}, 30, 180, 1.0f},
      {"a shot from the front left", {-10, 2, 10}, 10, -45, 10.0f / 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seconds(2.0);  // the last hit's flash and marker gone
    ASSERT_EQ(hurt->flash(), 0.0f);
    ASSERT_FALSE(hurt->hitDirection->activeSelf());
    const int hurtSounds = Plays("hurt");
    rig.player->ApplyDamage(c.damage, Attacker(c.from), false);
    // Read before any frame runs, while the flash is still at full value and has not begun to
    // fade.
    EXPECT_NEAR(hurt->flash(), c.flash, 1e-4f);
    // The remainder compares angles round the circle, so a marker at 315 degrees equals the
    // expected -45.
    EXPECT_NEAR(std::remainder(hurt->markerAngle() - c.angle, 360.0f), 0.0f, 0.1f);
    EXPECT_EQ(Plays("hurt"), hurtSounds + 1);
    // The hit sets the values at once, but the images are checked only after a frame has passed
    // them on.
    Frames(1);
    EXPECT_TRUE(hurt->edgeFlash->gameObject()->activeSelf());
    EXPECT_GT(hurt->edgeFlash->color.a, 0.0f);
    EXPECT_TRUE(hurt->hitDirection->activeSelf());
    Seconds(0.3);
    EXPECT_LT(hurt->flash(), c.flash) << "the flash fades";
  }
  // A hit with no attacker flashes but points nowhere.
  Seconds(2.0);
  rig.player->ApplyDamage(10, nullptr, false);
  Frames(1);
  EXPECT_GT(hurt->flash(), 0.0f);
  EXPECT_FALSE(hurt->hitDirection->activeSelf());
}

TEST_F(PlayerHurtFeedbackTest, TheViewKicksOnlyWithScreenShakeOn) {
  for (const bool shake : {true, false}) {
    SCOPED_TRACE(shake ? "screen shake on" : "screen shake off");
    rig.player->viewKicks = shake;
    Seconds(2.0);
    // Two seconds bring the view fully back to rest, so any kick seen below belongs to this hit.
    ASSERT_EQ(rig.look->kick(), glm::vec2(0.0f));
    // The attacker stands at x 3, on the player's right, which decides the sign of the sideways
    // kick.
    rig.player->ApplyDamage(10, Attacker({3, 0, 0}), false);
    if (shake) {
      EXPECT_GT(rig.look->kick().x, 0.0f) << "knocked up";
      EXPECT_LT(rig.look->kick().y, 0.0f) << "and away from a hit on the right";
    } else {
      EXPECT_EQ(rig.look->kick(), glm::vec2(0.0f));
    }
    EXPECT_GT(hurt->flash(), 0.0f) << "the flash shows either way";
  }
}

TEST_F(PlayerHurtFeedbackTest, LowHealthBeatsFasterTheLowerItIsAndNotWhilePaused) {
  Seconds(3.0);
  EXPECT_EQ(hurt->heartbeats(), 0) << "healthy: no heartbeat";
  EXPECT_FALSE(hurt->lowHealthVignette->gameObject()->activeSelf());

  // 50 of 200 is 25 %, and the missing attacker keeps the hit to its effect on health.
  rig.player->ApplyDamage(150, nullptr, false);  // 50 of 200 left: below 30 %
  Seconds(6.0);
  const int atQuarter = hurt->heartbeats();
  EXPECT_GE(atQuarter, 6);
  // Every beat counted must also have been heard as one play of the clip.
  EXPECT_EQ(Plays("heartbeat"), atQuarter);
  EXPECT_TRUE(hurt->lowHealthVignette->gameObject()->activeSelf());

  rig.player->ApplyDamage(45, nullptr, false);  // 5 left
  Seconds(6.0);
  // Both windows last 6 s, so the beats added in the second can be compared directly with the
  // first.
  EXPECT_GT(hurt->heartbeats() - atQuarter, atQuarter) << "faster near death";

  engine.SetTimeScale(0.0f);
  const int beforePause = hurt->heartbeats();
  // Frames go on while the time scale is 0, so a heartbeat timed by real seconds would show up
  // here.
  Seconds(3.0);
  EXPECT_EQ(hurt->heartbeats(), beforePause) << "a paused level is silent";
  engine.SetTimeScale(1.0f);

  // 10 damage against the 5 points left. At zero health the beat and the vignette must stop, not
  // reach their strongest.
  rig.player->ApplyDamage(10, nullptr, false);  // dead
  const int atDeath = hurt->heartbeats();
  Seconds(3.0);
  EXPECT_EQ(hurt->heartbeats(), atDeath);
  EXPECT_FALSE(hurt->lowHealthVignette->gameObject()->activeSelf());
}

}  // namespace

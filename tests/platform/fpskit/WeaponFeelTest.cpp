// What firing feels like: the sounds a weapon makes (shot, empty click, reload, hit and kill
// confirmations), the spread of a steady burst, and the recoil that kicks the view and the model
// and settles back without moving the aim.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "FpsFixture.h"
#include "platform/fpskit/PlayerLook.h"
#include "support/RecordedAudio.h"

namespace {

using dl::kNpcLayer;
using dltest::Clip;

// Turns a weapon's feel into data the tests can compare: clips land in log, shot directions in
// directions, and down stands in for the target's life. Only a reported hit on a box named "frail"
// sets down, and nothing sets it back, so a test gets one kill out of it.
class WeaponFeelTest : public dltest::FpsTest {
 protected:
  void SetUp() override {
    FpsTest::SetUp();
    dltest::OpenRecordedAudio(log);
    Player();
    // The report flips down while the shot is still being handled. The kill sound therefore
    // belongs to the shot during which targetDown changes from false to true; a later shot finds
    // it true already and counts as a plain hit.
    rig.holder->onNpcHit = [this](const dl::WeaponHit& h) {
      directions.push_back(h.direction);
      if (h.gameObject && h.gameObject->name() == "frail") down = true;
    };
    rig.holder->targetDown = [this](dl::GameObject&) { return down; };
    rig.holder->hitSound = Clip("hit");
    rig.holder->killSound = Clip("kill");
  }
  void TearDown() override {
    dltest::CloseRecordedAudio();
    FpsTest::TearDown();
  }
  // The frame at the end lets the holder start and select the weapon, so a test can fire as soon
  // as this returns.
  dl::Weapon* Gun(dl::WeaponData d) {
    dl::Weapon* w = dl::AddWeapon(engine, *rig.holder, d);
    w->fireSound = Clip("bang");
    w->emptySound = Clip("click");
    w->reloadSound = Clip("reload");
    Frames(1);
    return w;
  }
  // The box is centred at camera height, and the default width of 40 is far more than a spread
  // test needs: 3 degrees at a distance of 10 is only about 0.5 off centre. SyncTransforms makes
  // it hittable without waiting for a frame.
  dl::GameObject* Wall(const char* name, float z, float width = 40.0f) {
    dl::GameObject* o =
        Box(name, {0, rig.camera->transform().position().y, z}, {width, width, 0.5f}, kNpcLayer);
    physics().SyncTransforms();
    return o;
  }
  // Runs one frame more than asked, because the release has to be seen by a tick before the next
  // press can count as a new one.
  void Hold(int frames) {
    input().OnMouseButton(dl::MouseButton::Left, true, {10, 10});
    Frames(frames);
    input().OnMouseButton(dl::MouseButton::Left, false, {10, 10});
    Frames(1);
  }
  // Empties the log as it reads, so a result covers only what played since the previous call.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (const auto& p : log->plays) out.push_back(p.clip);
    log->plays.clear();
    return out;
  }
  // Angle from +z, the direction of the aim in these tests. The clamp matters because rounding can
  // leave z slightly above 1, where acos gives NaN.
  static float DegreesOff(glm::vec3 d) { return glm::degrees(std::acos(std::clamp(d.z, -1.0f, 1.0f))); }

  std::shared_ptr<dl::test::BackendLog> log = std::make_shared<dl::test::BackendLog>();
  std::vector<glm::vec3> directions;
  bool down = false;
};

TEST_F(WeaponFeelTest, EveryTriggerPullIsHeard) {
  using Names = std::vector<std::string>;
  dl::WeaponData d;
  d.fireInterval = 0.1f;
  d.magazineSize = 2;
  d.reserveAmmo = 2;
  d.reloadTime = 0.5f;
  d.automatic = true;
  dl::Weapon* w = Gun(d);
  dl::GameObject* sturdy = Wall("sturdy", 8);

  Hold(1);
  EXPECT_EQ(Played(), (Names{"bang", "hit"})) << "a shot that lands but does not kill";
  Seconds(0.2);
  Hold(1);
  EXPECT_EQ(Played(), (Names{"bang", "hit"}));
  Seconds(0.2);
  Hold(1);
  EXPECT_EQ(Played(), (Names{"reload"})) << "an empty magazine with rounds left reloads";
  Seconds(1.0);
  // At 60 frames a second 0.1 s is 6 frames, so the shots fall on frames 1 and 7 and the click on
  // frame 13.
  Hold(13);  // two shots (0.1 s apart), then the magazine is empty and the reserve too
  EXPECT_EQ(Played(), (Names{"bang", "hit", "bang", "hit", "click"}));
  Hold(30);  // half a second on an empty weapon: a click every quarter second, not every frame
  EXPECT_EQ(Played(), (Names{"click", "click"}));
  EXPECT_EQ(w->ammo, 0);

  // The shot that takes a character down confirms the kill instead.
  engine.Destroy(sturdy);
  // Lets the destruction take effect before "frail" is put at the same distance.
  Frames(1);
  Wall("frail", 8);
  w->data.reserveAmmo = 5;
  w->Reload();
  Seconds(1.0);
  // Discards the reload sound, so the next check sees only the shot.
  Played();
  Hold(1);
  EXPECT_EQ(Played(), (Names{"bang", "kill"}));
  Seconds(0.2);
  Hold(1);
  EXPECT_EQ(Played(), (Names{"bang", "hit"})) << "a body already down is only a hit";
}

TEST_F(WeaponFeelTest, ASteadyBurstSpreadsAndTheFirstShotFliesTrue) {
  dl::WeaponData d;
  d.fireInterval = 0.1f;
  d.automatic = true;
  d.spread = 3.0f;
  dl::Weapon* w = Gun(d);
  Wall("wall", 10);
  // Shots fall on frames 1, 7, 13 and so on up to 55, which makes ten; the check below accepts
  // nine, leaving room for rounding in the timer.
  Hold(60);  // ten shots
  ASSERT_GE(directions.size(), 9u);
  EXPECT_LT(DegreesOff(directions[0]), 1e-3f) << "the first shot of a burst flies true";
  float widest = 0.0f;
  for (const glm::vec3& dir : directions) {
    EXPECT_LE(DegreesOff(dir), 3.0f + 1e-3f) << "never outside the weapon's cone";
    widest = std::max(widest, DegreesOff(dir));
  }
  // Without a lower bound the cone check would also pass for a weapon that ignored its spread.
  EXPECT_GT(widest, 0.5f) << "a hot weapon strays";
  EXPECT_GT(w->heat(), 0.6f);

  // Rested, it is cold again; a weapon without spread never strays.
  Seconds(1.0);
  EXPECT_EQ(w->heat(), 0.0f);
  directions.clear();
  w->data.spread = 0.0f;
  Hold(60);
  for (const glm::vec3& dir : directions) EXPECT_LT(DegreesOff(dir), 1e-3f);
}

TEST_F(WeaponFeelTest, RecoilKicksTheViewAndTheModelAndSettlesBackWithoutMovingTheAim) {
  dl::WeaponData d;
  d.fireInterval = 0.1f;
  d.automatic = true;
  d.recoil = 2.0f;
  dl::Weapon* w = Gun(d);
  Wall("wall", 10);
  struct Case {
    const char* what;
    bool viewKicks;
  };
  for (const Case c : {Case{"screen shake on", true}, Case{"screen shake off", false}}) {
    SCOPED_TRACE(c.what);
    rig.player->viewKicks = c.viewKicks;
    directions.clear();
    input().OnMouseButton(dl::MouseButton::Left, true, {10, 10});
    // Hold is not used here because its release frame would let the kick start settling before it
    // is measured. Shots fall on frames 1, 7 and 13.
    Frames(13);  // three shots, the last on this frame
    const glm::vec3 view = rig.camera->transform().forward();
    if (c.viewKicks)
      EXPECT_GT(view.y, std::sin(glm::radians(1.0f))) << "the view looks up after a burst";
    else
      EXPECT_NEAR(view.y, 0.0f, 1e-4f);
    EXPECT_GT(w->kick(), 0.0f);
    EXPECT_LT(w->gameObject()->transform().localPosition.z, 0.0f) << "the model slides back";
    input().OnMouseButton(dl::MouseButton::Left, false, {10, 10});
    ASSERT_EQ(directions.size(), 3u);
    for (const glm::vec3& dir : directions) EXPECT_LT(DegreesOff(dir), 1e-3f) << "shots follow the aim";
    // The first tick of this second also delivers the release. The wait lets the kick reach
    // exactly zero, so the second case starts from rest.
    Seconds(1.0);
    EXPECT_NEAR(rig.camera->transform().forward().y, 0.0f, 1e-3f) << "the kick settles back";
    EXPECT_EQ(rig.look->kick(), glm::vec2(0.0f));
    EXPECT_EQ(w->kick(), 0.0f);
  }
}

}  // namespace

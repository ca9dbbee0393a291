// Looking around with the mouse and the right stick, under the player's look settings.
#include <gtest/gtest.h>

#include "FpsFixture.h"

namespace {

class PlayerLookTest : public dltest::FpsTest {
 protected:
  void SetUp() override {
    FpsTest::SetUp();
    Player();
    Frames(1);
  }
  // One frame of mouse motion (window pixels; y grows downwards).
  void Mouse(glm::vec2 delta) {
    input().OnMouseMove({100, 100}, delta);
    Frames(1);
  }
  glm::vec3 EyeForward() const { return rig.camera->transform().forward(); }
};

TEST_F(PlayerLookTest, MouseFollowsSensitivityAndInversion) {
  struct Case {
    dl::LookSettings look;
    glm::vec2 delta;
    float yaw, pitch;  // degrees after one frame; negative pitch looks up
  };
  // "Mouse X"/"Mouse Y" give a tenth of the pixels times the sensitivity; one degree per unit.
  const Case cases[] = {
      {{1.0f, false, false}, {20, 0}, 2.0f, 0.0f},    {{2.5f, false, false}, {20, 0}, 5.0f, 0.0f},
      {{1.0f, false, false}, {0, -10}, 0.0f, -1.0f},  // mouse up looks up
      {{1.0f, true, false}, {0, -10}, 0.0f, 1.0f},    // inverted: mouse up looks down
      {{0.5f, true, false}, {-40, 20}, -2.0f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.look.mouseSensitivity << " invert " << c.look.invertMouseY);
    rig.look->SetAngles(0.0f, 0.0f);
    input().SetLookSettings(c.look);
    Mouse(c.delta);
    EXPECT_NEAR(rig.look->yaw(), c.yaw, 1e-4f);
    EXPECT_NEAR(rig.look->pitch(), c.pitch, 1e-4f);
  }
}

TEST_F(PlayerLookTest, YawTurnsTheBodyAndPitchOnlyTheEye) {
  rig.look->SetAngles(90.0f, -30.0f);
  const glm::vec3 body = rig.root->transform().forward();
  EXPECT_NEAR(body.x, 1.0f, 1e-4f);
  EXPECT_NEAR(body.y, 0.0f, 1e-4f);
  const glm::vec3 eye = EyeForward();
  EXPECT_GT(eye.y, 0.49f) << "negative pitch looks up";
  EXPECT_NEAR(eye.y, 0.5f, 1e-3f);
  EXPECT_GT(eye.x, 0.8f);
}

TEST_F(PlayerLookTest, PitchStopsAtItsLimits) {
  input().SetLookSettings({1.0f, false, false});
  for (int i = 0; i < 10; ++i) Mouse({0, -300});  // 30 degrees up each frame
  EXPECT_FLOAT_EQ(rig.look->pitch(), rig.look->minPitch);
  for (int i = 0; i < 20; ++i) Mouse({0, 300});
  EXPECT_FLOAT_EQ(rig.look->pitch(), rig.look->maxPitch);
  EXPECT_LT(EyeForward().y, -0.99f);
  EXPECT_GT(EyeForward().y, -1.0f) << "never past straight down";
}

TEST_F(PlayerLookTest, PadLooksAtARateWithItsOwnInversion) {
  rig.input->padDegreesPerSecond = 120.0f;
  input().SetLookSettings({3.0f, true, false});  // mouse settings leave the pad alone
  input().OnPadAxis(dl::PadAxis::RightX, 0.5f);
  input().OnPadAxis(dl::PadAxis::RightY, -1.0f);  // stick pushed up
  Seconds(0.5);
  EXPECT_NEAR(rig.look->yaw(), 30.0f, 1.0f);
  EXPECT_NEAR(rig.look->pitch(), -60.0f, 1.5f);
  input().OnPadAxis(dl::PadAxis::RightY, 0.0f);
  input().SetLookSettings({1.0f, false, true});
  rig.look->SetAngles(0.0f, 0.0f);
  input().OnPadAxis(dl::PadAxis::RightX, 0.0f);
  input().OnPadAxis(dl::PadAxis::RightY, -1.0f);
  Seconds(0.25);
  EXPECT_NEAR(rig.look->pitch(), 30.0f, 1.5f) << "inverted pad: pushing up looks down";
}

TEST_F(PlayerLookTest, NoLookingWithControlsOffPausedOrDead) {
  input().SetLookSettings({1.0f, false, false});
  rig.input->SetEnabled(false);
  Mouse({50, 0});
  EXPECT_EQ(rig.look->yaw(), 0.0f);
  rig.input->SetEnabled(true);
  engine.SetTimeScale(0.0f);
  Mouse({50, 0});
  EXPECT_EQ(rig.look->yaw(), 0.0f);
  engine.SetTimeScale(1.0f);
  rig.player->ApplyDamage(1000.0f);
  Mouse({50, 0});
  EXPECT_EQ(rig.look->yaw(), 0.0f);
}

}  // namespace

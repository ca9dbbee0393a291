// The player's look settings on the look axes, and the pointer capture's release rules.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerCapture.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

class LookAndCapture : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  InputSystem& in() { return engine.GetSystem<InputSystem>(); }
  void Frame() { engine.Tick(1.0f / 60); }
  Engine engine;
};

TEST_F(LookAndCapture, SensitivityAndInvertShapeTheLookAxes) {
  struct Case {
    LookSettings look;
    float mouseX, mouseY, padX, padY;
  };
  // Mouse 20 px right and 10 px up this frame; right stick half right and fully down.
  const Case cases[] = {
      {{1.0f, false, false}, 2.0f, 1.0f, 0.5f, -1.0f},
      {{2.5f, false, false}, 5.0f, 2.5f, 0.5f, -1.0f},  // sensitivity scales the mouse only
      {{1.0f, true, false}, 2.0f, -1.0f, 0.5f, -1.0f},
      {{1.0f, false, true}, 2.0f, 1.0f, 0.5f, 1.0f},
      {{0.5f, true, true}, 1.0f, -0.5f, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.look.mouseSensitivity << " " << c.look.invertMouseY << " "
                                    << c.look.invertPadY);
    in().SetLookSettings(c.look);
    in().OnMouseMove({100, 90}, {20, -10});
    in().OnPadAxis(PadAxis::RightX, 0.5f);
    in().OnPadAxis(PadAxis::RightY, 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(in().GetAxis("Mouse X"), c.mouseX);
    EXPECT_FLOAT_EQ(in().GetAxis("Mouse Y"), c.mouseY);
    EXPECT_FLOAT_EQ(in().GetAxis("Pad Look X"), c.padX);
    EXPECT_FLOAT_EQ(in().GetAxis("Pad Look Y"), c.padY);
  }
}

TEST_F(LookAndCapture, CaptureHoldsWhilePlayingAndIsReleasedByPauseAndSceneLoads) {
  engine.RegisterScene("Level", [](Engine&) {});
  engine.RegisterScene("Menu", [](Engine&) {});
  engine.LoadScene("Level");
  Frame();
  EXPECT_FALSE(PointerCaptured(engine)) << "nothing asked for it";
  SetPointerCaptured(engine, true);
  EXPECT_TRUE(PointerCaptured(engine));

  engine.SetTimeScale(0.0f);  // a pause panel
  EXPECT_FALSE(PointerCaptured(engine));
  engine.SetTimeScale(1.0f);
  EXPECT_TRUE(PointerCaptured(engine)) << "the level still wants it after the pause";

  engine.LoadScene("Menu");
  Frame();
  EXPECT_FALSE(PointerCaptured(engine)) << "a menu never inherits the capture";
  EXPECT_FALSE(engine.GetSystem<PointerCapture>().wanted());
}

// A full-screen ad over a level that is still playing (a continue's video on its end screen)
// needs the cursor for its close button; the level gets the capture back once it closes.
TEST_F(LookAndCapture, AnOverlayOrAHeldClockReleasesTheCaptureUntilItGoes) {
  engine.RegisterScene("Level", [](Engine&) {});
  engine.LoadScene("Level");
  Frame();
  bool adUp = false, held = false;
  in().SetModalOverlay({"an ad", [&] { return adUp; }, [] {}});
  engine.SetGameClockHold([&] { return held; });
  SetPointerCaptured(engine, true);
  Frame();
  ASSERT_TRUE(PointerCaptured(engine));

  for (bool* cover : {&adUp, &held}) {
    *cover = true;
    Frame();
    EXPECT_FALSE(PointerCaptured(engine)) << (cover == &adUp ? "overlay" : "held clock");
    EXPECT_TRUE(engine.GetSystem<PointerCapture>().wanted()) << "the level still wants it";
    *cover = false;
    Frame();
    EXPECT_TRUE(PointerCaptured(engine)) << "captured again when play resumes";
  }
}

TEST_F(LookAndCapture, ResumingDropsTheCursorsTravelToTheButtonAndTheRecentringJump) {
  engine.RegisterScene("Level", [](Engine&) {});
  engine.LoadScene("Level");
  Frame();
  GameObject* canvas = ui::CreateCanvas(engine, "Canvas");
  Button* resume = ui::CreateButton(engine, canvas, "ResumeButton", {0, 0}, {0, 0}, {640, 720}, "RESUME");
  resume->onClick.AddListener([this] { engine.SetTimeScale(1.0f); });
  engine.GetSystem<UiSystem>().SetScreenSize({1280, 720});
  Frame();
  SetPointerCaptured(engine, true);
  engine.SetTimeScale(0.0f);  // paused: the cursor is free
  Frame();

  // In one frame the cursor travels to the button and clicks it.
  in().OnMouseMove({100, 100}, {-540, -260});
  in().OnMouseButton(MouseButton::Left, true, {100, 100});
  in().OnMouseButton(MouseButton::Left, false, {100, 100});
  Frame();
  ASSERT_TRUE(PointerCaptured(engine));
  EXPECT_EQ(in().GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(in().GetAxis("Mouse Y"), 0.0f);
  // The window recentres the captured cursor over the next frames and reports it as motion.
  for (int f = 0; f < 2; ++f) {
    in().OnMouseMove({640, 360}, {540, 260});
    Frame();
    EXPECT_EQ(in().GetAxis("Mouse X"), 0.0f) << "frame " << f;
  }
  // From then on the player's own motion turns the view.
  in().OnMouseMove({650, 360}, {20, -10});
  Frame();
  EXPECT_FLOAT_EQ(in().GetAxis("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(in().GetAxis("Mouse Y"), 1.0f);
}

}  // namespace
}  // namespace dl

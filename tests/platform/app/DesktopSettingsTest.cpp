// The player's settings reaching the display options, the look axes and the cameras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/DesktopSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Settings.h"
#include "platform/render/Camera.h"

namespace dl {
namespace {

// Covers the two ways the stored settings reach the rest of the program: merged with a command
// line by DisplayOptionsWithSettings, and carried into the cameras and look axes by SettingsBridge
// when an engine ticks. Both read the one object behind Settings::Get(), so each test starts it in
// memory and TearDown puts the defaults back, or one test's values would leak into the next. The
// first test needs no engine, while the second must tick one before a changed setting can be seen.
class DesktopSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Settings::Get().OpenInMemory();
  }
  void TearDown() override { Settings::Get().ResetToDefaults(); }
  // The program name goes in before the pointers are collected, because the insert may move the
  // strings and leave earlier c_str() pointers dangling. With one option, argc is 2.
  static DisplayOptions With(std::vector<std::string> args) {
    args.insert(args.begin(), "deadline");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return DisplayOptionsWithSettings(Settings::Get(), static_cast<int>(argv.size()), argv.data());
  }
};

TEST_F(DesktopSettings, DisplaySettingsApplyUnlessTheCommandLineSaysOtherwise) {
  Settings& s = Settings::Get();
  s.SetResolution(1600, 900);
  s.SetFullscreen(true);
  s.SetVsync(false);
  struct Case {
    std::vector<std::string> args;
    int width, height;
    DisplayOptions::Mode mode;
    // True only in the rows that pass --resolution, so a size that came from the settings can be
    // told from one typed by the player.
    bool resolutionGiven;
  };
  using M = DisplayOptions::Mode;
  const Case cases[] = {
      {{}, 1600, 900, M::Fullscreen, false},  // full screen at the desktop's size
      {{"--windowed"}, 1600, 900, M::Windowed, false},
      {{"--resolution", "800x600"}, 800, 600, M::Fullscreen, true},
      {{"--headless", "--windowed", "--resolution", "1024x576"}, 1024, 576, M::Windowed, true},
      {{"--screenshot", "x.png", "--at", "3"}, 1600, 900, M::Fullscreen, false},
  };
  for (const Case& c : cases) {
    // front() on an empty vector is undefined, so the row without options gets a label of its own.
    SCOPED_TRACE(c.args.empty() ? std::string("no options") : c.args.front());
    const DisplayOptions d = With(c.args);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.mode, c.mode);
    EXPECT_EQ(d.resolutionGiven, c.resolutionGiven);
    EXPECT_FALSE(d.vsync) << "no option overrides vsync";
  }
  EXPECT_EQ(With({"--screenshot", "x.png", "--at", "3"}).screenshotPath, "x.png");
  EXPECT_DOUBLE_EQ(With({"--screenshot", "x.png", "--at", "3"}).screenshotAt, 3.0);

  s.SetResolution(12000, 100);  // the settings allow more than a window may have
  // Each side is limited separately: the width of 12000 comes down to kMaxSide and the height of
  // 100 ends as kMinHeight.
  const DisplayOptions big = With({});
  EXPECT_EQ(big.width, kMaxSide);
  EXPECT_EQ(big.height, Settings::kMinHeight);
}

TEST_F(DesktopSettings, TheBridgeKeepsLookAndFieldOfViewInStepFrameByFrame) {
  Engine e;
  // The returned reference is not needed; asking for the system is what brings the bridge into
  // this engine before the tick.
  e.GetSystem<SettingsBridge>();
  auto* playerView = e.CreateObject("MainCamera")->AddComponent<Camera>();
  auto* framed = e.CreateObject("Stage")->AddComponent<Camera>();
  framed->fieldOfView = 50.0f;
  Settings& s = Settings::Get();
  s.SetFieldOfView(95.0f);
  s.SetMouseSensitivity(2.0f);
  s.SetInvertMouseY(true);
  e.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(playerView->EffectiveFieldOfView(), 95.0f);
  EXPECT_FLOAT_EQ(framed->EffectiveFieldOfView(), 50.0f) << "a camera that frames its own shot keeps it";
  const LookSettings& look = e.GetSystem<InputSystem>().lookSettings();
  EXPECT_FLOAT_EQ(look.mouseSensitivity, 2.0f);
  EXPECT_TRUE(look.invertMouseY);
  EXPECT_FALSE(look.invertPadY);

  s.SetFieldOfView(70.0f);  // a settings screen's change shows on the next frame
  s.SetInvertPadY(true);
  e.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(playerView->EffectiveFieldOfView(), 70.0f);
  // The projection check below uses 35 degrees, half of the 70 set above, since the vertical scale
  // of a perspective matrix is 1 / tan(half the angle), here about 1.43.
  EXPECT_TRUE(e.GetSystem<InputSystem>().lookSettings().invertPadY);
  // The projection follows too: a wider view shrinks the vertical scale term.
  EXPECT_NEAR(playerView->ProjectionMatrix(16.0f / 9)[1][1], 1.0f / std::tan(glm::radians(35.0f)), 1e-4);
}

}  // namespace
}  // namespace dl

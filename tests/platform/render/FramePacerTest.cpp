// The frame cap: the player's number, the display's refresh rate while vsync holds frames to
// it, and 144 when vsync is off or has no effect. Driven by a made-up clock.
#include <gtest/gtest.h>

#include "platform/render/FramePacer.h"

namespace dl {
namespace {

// Plays `frames` frames that each take `work` seconds of drawing (and swapping) and waits as
// the pacer says; returns the last wait.
double Play(FramePacer& p, double& now, int frames, double work) {
  double wait = 0;
  for (int i = 0; i < frames; ++i) {
    p.FrameStarted(now);
    now += work;
    wait = p.FrameDone(now);
    now += wait;
  }
  return wait;
}

TEST(FramePacer, CapsFollowTheSettingTheDisplayOrFallBackTo144) {
  struct Case {
    const char* what;
    FramePacer::Config config;
    double work;  // seconds a frame takes before the wait
    int cap;      // after the first second of frames
  };
  const Case cases[] = {
      {"the player's number wins", {.setting = 90, .vsync = true, .refreshHz = 60}, 0.001, 90},
      {"vsync off", {.setting = 0, .vsync = false, .refreshHz = 60}, 0.001, 144},
      {"vsync holding frames to 60 Hz", {.setting = 0, .vsync = true, .refreshHz = 60}, 1.0 / 60, 60},
      {"vsync asked for but frames come at once", {.setting = 0, .vsync = true, .refreshHz = 60}, 0.001, 144},
      {"a display that gives no rate", {.setting = 0, .vsync = true, .refreshHz = 0}, 0.001, 144},
      {"a 240 Hz display with working vsync",
       {.setting = 0, .vsync = true, .refreshHz = 240},
       1.0 / 240,
       240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer p(c.config);
    double now = 100.0;
    Play(p, now, FramePacer::kJudgeFrames + 5, c.work);
    EXPECT_EQ(p.cap(), c.cap);
    // A frame that took 1 ms waits out the rest of its period.
    p.FrameStarted(now);
    EXPECT_NEAR(p.FrameDone(now + 0.001), 1.0 / c.cap - 0.001, 1e-9);
    // A slow frame does not wait at all.
    p.FrameStarted(now);
    EXPECT_EQ(p.FrameDone(now + 0.1), 0.0);
  }
}

// Menus go no faster than the display refreshes (60 when it gives no rate), whatever the cap;
// play keeps the cap, and leaving the menu gives it back.
TEST(FramePacer, MenusStopAtTheRefreshRate) {
  struct Case {
    const char* what;
    FramePacer::Config config;
    int menuCap, playCap;
  };
  const Case cases[] = {
      {"a display that gives no rate", {.setting = 0, .vsync = true, .refreshHz = 0}, 60, 144},
      {"vsync off on a 75 Hz display", {.setting = 0, .vsync = false, .refreshHz = 75}, 75, 144},
      {"the player's 240 on a 60 Hz display", {.setting = 240, .vsync = false, .refreshHz = 60}, 60, 240},
      {"the player's 30 stays", {.setting = 30, .vsync = false, .refreshHz = 0}, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer p(c.config);
    double now = 10.0;
    Play(p, now, FramePacer::kJudgeFrames + 5, 0.001);
    p.SetShowingMenu(true);
    EXPECT_EQ(p.cap(), c.menuCap);
    p.FrameStarted(now);
    EXPECT_NEAR(p.FrameDone(now + 0.001), 1.0 / c.menuCap - 0.001, 1e-9);
    p.SetShowingMenu(false);
    EXPECT_EQ(p.cap(), c.playCap);
  }
}

// An idle menu's frames that showed nothing new are not swapped and take no time: they must not
// make a working vsync look broken (which would let play run past the refresh rate).
TEST(FramePacer, FramesNotSwappedDoNotJudgeVsync) {
  FramePacer p({.setting = 0, .vsync = true, .refreshHz = 60});
  double now = 0;
  for (int i = 0; i < FramePacer::kJudgeFrames * 3; ++i) {
    const bool swapped = i % 3 == 0;  // most idle frames are skipped
    p.FrameStarted(now);
    now += swapped ? 1.0 / 60 : 0.0005;  // a swap waits for the display
    now += p.FrameDone(now, swapped);
  }
  EXPECT_TRUE(p.vsyncJudged());
  EXPECT_TRUE(p.vsyncWorks());
  EXPECT_EQ(p.cap(), 60);
}

TEST(FramePacer, FrameTimesCoverTheLastSecond) {
  FramePacer p({.setting = 50, .vsync = false, .refreshHz = 0});
  double now = 0;
  const double wait = Play(p, now, 200, 0.004);
  EXPECT_NEAR(p.averageFrameMs(), 20.0, 0.01) << "50 fps";
  p.FrameStarted(now);
  now += 0.08;  // one hitch
  p.FrameDone(now);
  EXPECT_NEAR(p.worstFrameMs(), 1000 * (wait + 0.08), 0.01) << "shown to shown";
  // A changed vsync is judged again.
  p.Reconfigure({.setting = 0, .vsync = true, .refreshHz = 60});
  EXPECT_FALSE(p.vsyncJudged());
}

}  // namespace
}  // namespace dl

// Losing the window's focus pauses the game clock and the audio and frees the mouse; getting it
// back restores what was there, without undoing a time scale the game chose meanwhile.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/app/WindowFocus.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/PointerCapture.h"
#include "platform/prefs/Settings.h"

namespace dl {
namespace {

class WindowFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Settings::Get().OpenInMemory();
    AudioUtility::Configure({.silent = true, .openDevice = {}});
    AudioUtility::Shutdown();
    AudioUtility::Instance();
  }
  void TearDown() override {
    AudioUtility::Shutdown();
    Settings::Get().ResetToDefaults();
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  AudioUtility& audio() { return AudioUtility::Instance(); }
  Engine engine;
  WindowFocus& focus() { return engine.GetSystem<WindowFocus>(); }
};

TEST_F(WindowFocusTest, LeavingAndComingBackRestoresTheClockAndTheAudio) {
  struct Case {
    const char* what;
    float scale;       // the game's time scale when the window lost focus
    bool audioPaused;  // the audio pause then
  };
  for (const Case c : {Case{"playing", 1.0f, false}, Case{"a pause panel was open", 0.0f, true},
                       Case{"slow motion", 0.3f, false}}) {
    SCOPED_TRACE(c.what);
    engine.SetTimeScale(c.scale);
    audio().SetPaused(c.audioPaused);
    focus().HandleSdlEvent(engine, Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(focus().focused());
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_TRUE(audio().paused());
    const double before = engine.time().time;
    engine.Tick(0.5f);
    EXPECT_EQ(engine.time().time, before) << "no game time passes while away";
    focus().HandleSdlEvent(engine, Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(focus().focused());
    EXPECT_FLOAT_EQ(engine.timeScale(), c.scale);
    EXPECT_EQ(audio().paused(), c.audioPaused);
  }
}

TEST_F(WindowFocusTest, WhatTheGameDecidedWhileAwayStands) {
  // A result panel's cascade runs on the real clock and stops the game when it ends.
  engine.SetTimeScale(1.0f);
  focus().FocusLost(engine);
  engine.SetTimeScale(0.0f);
  focus().FocusGained(engine);
  EXPECT_EQ(engine.timeScale(), 0.0f) << "the panel's stop is not undone";

  // A menu that starts meanwhile sets the clock going and switches the audio pause off.
  engine.SetTimeScale(0.0f);
  audio().SetPaused(true);
  focus().FocusLost(engine);
  engine.SetTimeScale(1.0f);
  audio().SetPaused(false);
  focus().FocusGained(engine);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_FALSE(audio().paused());
}

TEST_F(WindowFocusTest, TheSettingOffLeavesTheGameRunning) {
  Settings::Get().SetPauseOnFocusLoss(false);
  engine.SetTimeScale(1.0f);
  focus().FocusLost(engine);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_FALSE(audio().paused());
  EXPECT_FALSE(focus().holdingPause());
  focus().FocusGained(engine);
  EXPECT_EQ(engine.timeScale(), 1.0f);

  // A second "lost" without a "gained" between (SDL sends both on minimise) changes nothing.
  Settings::Get().SetPauseOnFocusLoss(true);
  focus().FocusLost(engine);
  engine.SetTimeScale(0.5f);
  focus().FocusLost(engine);
  focus().FocusGained(engine);
  EXPECT_EQ(engine.timeScale(), 0.5f);
}

TEST_F(WindowFocusTest, TheMouseIsCapturedOnlyWhilePlayingInTheFocusedWindow) {
  EXPECT_FALSE(focus().WantsRelativeMouse(engine));
  SetPointerCaptured(engine, true);
  EXPECT_TRUE(focus().WantsRelativeMouse(engine));
  focus().FocusLost(engine);
  EXPECT_FALSE(focus().WantsRelativeMouse(engine));
  focus().FocusGained(engine);
  EXPECT_TRUE(focus().WantsRelativeMouse(engine));
  SetPointerCaptured(engine, false);  // a panel opened
  EXPECT_FALSE(focus().WantsRelativeMouse(engine));
}

}  // namespace
}  // namespace dl

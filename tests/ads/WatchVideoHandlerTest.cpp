// The in-level continue prompt: watching asks for a rewarded video and leaves the prompt open;
// declining closes it with three real-time animations, even in a frozen level, then hands over
// to the level-failed panel.
#include <gtest/gtest.h>

#include "AdManagerRig.h"
#include "ads/WatchVideoHandler.h"
#include "ads/WatchVideoPannel.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineTest.h"

namespace {

// Reads x alone as the measure of the whole scale. That is enough here because ShowOpened scales
// x, y and z equally.
float ScaleOf(const dl::Handle<dl::GameObject>& o) {
  return o->transform().localScale.x;
}

// Opens the prompt the way the level controller does once its animations have ended.
void ShowOpened(WatchVideoHandler& h) {
  // The prompt is built with its box and both buttons at scale 0, so activating the root alone
  // would leave them at no size. Writing 1 to the three scales skips the opening animation and
  // gives the closing one a known start.
  h.WatchVideoPannel->SetActive(true);
  for (auto* o : {h.Pannel.Get(), h.WatchVideoBtn.Get(), h.NoThanksBtn.Get()})
    o->transform().localScale = glm::vec3(1);
}

class WatchVideoPrompt : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The builder runs inside LoadScene, so handler stays null until the scene is loaded. The
    // callback is attached in the same step, before a test can press a button.
    engine.RegisterScene("GameplayZ", [this](dl::Engine& e) {
      handler = BuildWatchVideoPannel(e, dl::ui::CreateCanvas(e, "LevelCanvas"));
      handler->OnLevelFailedPannelShow = [this] { ++levelFailedShown; };
    });
    engine.LoadScene("GameplayZ");
    Frames(1);
  }
  WatchVideoHandler* handler = nullptr;
  int levelFailedShown = 0;
};

TEST_F(WatchVideoPrompt, BuiltClosedAndAtRest) {
  EXPECT_FALSE(handler->WatchVideoPannel->activeSelf());
  EXPECT_EQ(handler->Pannel->parent(), handler->WatchVideoPannel.Get());
  EXPECT_EQ(handler->WatchVideoPannel->GetChild(0), handler->Pannel.Get());
  EXPECT_EQ(handler->Pannel->GetChild(0), handler->WatchVideoBtn.Get());
  EXPECT_EQ(handler->Pannel->GetChild(1), handler->NoThanksBtn.Get());
  for (auto& o : {handler->Pannel, handler->WatchVideoBtn, handler->NoThanksBtn}) EXPECT_EQ(ScaleOf(o), 0.0f);
}

TEST_F(WatchVideoPrompt, NoThanksClosesInThreeStepsWhileTheLevelIsFrozen) {
  ShowOpened(*handler);
  engine.SetTimeScale(0.0f);
  ASSERT_EQ(engine.GetSystem<dl::UiSystem>().PressByName("NoThanksButton"),
            dl::UiSystem::PressResult::Pressed);

  // One sample of the closing sequence. For the three scales a negative number is a marker for
  // "still moving", not an expected value.
  struct Step {
    double at;  // real seconds since the press
    float noThanks, watch, box;
    bool closed;
  };
  // The rows pin the order: the decline button reaches 0 between 0.20 and 0.30 s, the watch button
  // by 0.55 s, the box between 0.70 and 0.80 s. While one part shrinks, those after it must still
  // be at exactly 1.
  const Step steps[] = {
      {0.20, -1, 1, 1, false},  // -1: on its way down
      {0.30, 0, -1, 1, false}, {0.55, 0, 0, -1, false}, {0.70, 0, 0, -1, false}, {0.80, 0, 0, 0, true},
  };
  double now = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    // The table holds times since the press, so each wait is the difference from the previous row:
    // 0.20, 0.10, 0.25, 0.15 and 0.10 s.
    Seconds(s.at - now);
    now = s.at;
    auto check = [](float want, float got) {
      if (want < 0) {
        EXPECT_GT(got, -0.5f);  // InBounce dips slightly below its start on the way
        EXPECT_NE(got, 0.0f);
      } else {
        EXPECT_FLOAT_EQ(got, want);
      }
    };
    check(s.noThanks, ScaleOf(handler->NoThanksBtn));
    check(s.watch, ScaleOf(handler->WatchVideoBtn));
    check(s.box, ScaleOf(handler->Pannel));
    EXPECT_EQ(levelFailedShown, s.closed ? 1 : 0);
    // The level stays frozen until the last step; the time scale returns to 1 together with the
    // closing and the hand-over.
    EXPECT_EQ(engine.timeScale(), s.closed ? 1.0f : 0.0f);
    EXPECT_EQ(handler->WatchVideoPannel->activeSelf(), !s.closed);
  }
  // One more second shows that the hand-over callback is not repeated.
  Seconds(1.0);
  EXPECT_EQ(levelFailedShown, 1);
}

TEST(WatchVideoPromptAds, WatchAsksForARewardedVideoAndKeepsThePromptOpen) {
  // Runs once with rewarded video switched on in the game data and once with it off. Each pass has
  // its own rig, so shows and state do not carry over.
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    adtest::AdManagerRig rig;
    WatchVideoHandler* handler = nullptr;
    rig.engine.RegisterScene("Prompt", [&handler](dl::Engine& e) {
      handler = BuildWatchVideoPannel(e, dl::ui::CreateCanvas(e, "LevelCanvas"));
    });
    rig.BootReady({true, true});
    rig.gdata->RewardedVideoServer = allowed;
    rig.gdata->FirstPriorityRewarded = "Admob";
    rig.Load("Prompt");
    ShowOpened(*handler);
    // The count is taken just before the press, so the check measures the difference this press
    // makes: one more show when allowed, none otherwise.
    const int shows = rig.AShows(dl::ads::AdKind::Rewarded);
    ASSERT_EQ(rig.engine.GetSystem<dl::UiSystem>().PressByName("WatchVideoButton"),
              dl::UiSystem::PressResult::Pressed);
    EXPECT_EQ(rig.AShows(dl::ads::AdKind::Rewarded), shows + (allowed ? 1 : 0));
    // Twelve seconds pass in both cases, and the prompt must still be active afterwards, whether
    // or not a video was shown.
    rig.Seconds(12.0);
    EXPECT_TRUE(handler->WatchVideoPannel->activeSelf());
  }
}

}  // namespace

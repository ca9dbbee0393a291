// Full-screen ads as the player meets them in a window, where an ad stays up until they close it:
// one at a time across both networks, and no game time in the level behind one.
#include <gtest/gtest.h>

#include <string>

#include "AdManagerRig.h"
#include "platform/ads/AdSdk.h"

using adtest::AdManagerRig;
using dl::ads::AdKind;

namespace {

// A rig whose ads close only when the player presses their close button.
void BootWindowed(AdManagerRig& rig) {
  rig.A().settings().autoClose = false;
  rig.B().settings().autoClose = false;
  rig.BootReady({true, true});
  GameData& g = *rig.gdata;
  g.RewardedVideoServer = g.PauseButtonInstertial = g.LevelButtonInstertitial = g.LevelFailInstertial = true;
}

bool Covered(AdManagerRig& rig) {
  return dl::ads::QueryAdScreen(rig.engine).covered();
}

// The player closes the ad on screen as soon as it offers closing.
void CloseWhenOffered(AdManagerRig& rig) {
  for (int i = 0; i < 60 * 20 && !dl::ads::PressAdClose(rig.engine); ++i) rig.Frames(1);
  rig.Frames(2);
}

TEST(OneFullscreenAdAtATime, ARequestWhileAnotherIsUpIsDroppedAndTheCountersStay) {
  struct Case {
    const char* name;
    const char* firstNetwork;  // what is on screen: a rewarded video, or else a pause interstitial
    bool firstRewarded;
    const char* secondNetwork;  // asked while it is up
    void (MonetizationManager::*second)();
    AdKind secondKind;
    const char* dropLine;
  };
  const Case cases[] = {
      {"a paid-out video, then the loading screen's interstitial", "Admob", true, "Unity",
       &MonetizationManager::ShowInterstitialLevelToLoading, AdKind::Interstitial,
       "ads: the LevelToLoading interstitial dropped: another full-screen ad is on screen"},
      {"an interstitial, then a rewarded video", "Unity", false, "Admob",
       &MonetizationManager::ShowRewardedVideoMediation, AdKind::Rewarded,
       "ads: the rewarded video dropped: another full-screen ad is on screen"},
      {"one network's interstitial, then the same network's", "Admob", false, "Admob",
       &MonetizationManager::ShowInterstitialMediationLevelFail, AdKind::Interstitial,
       "ads: the LevelFail interstitial dropped: another full-screen ad is on screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdManagerRig rig;
    BootWindowed(rig);
    GameData& g = *rig.gdata;
    g.FirstPriorityRewarded = g.FirstPriorityPause = c.firstNetwork;
    g.FirstPriorityLevelToLoading = g.FirstPriorityLevelFail = c.secondNetwork;
    g.SecondPriorityRewarded = g.SecondPriorityLevelToLoading = g.SecondPriorityLevelFail = c.secondNetwork;
    if (c.secondKind == AdKind::Rewarded) g.FirstPriorityRewarded = c.secondNetwork;
    if (c.firstRewarded)
      rig.M().ShowRewardedVideoMediation();
    else
      rig.M().ShowInterstitialMediationPauseBtn();
    rig.Seconds(10.5);  // a video has played out and paid; its end screen stays up
    ASSERT_TRUE(Covered(rig));
    const int shown = rig.AShows(c.secondKind) + rig.BShows(c.secondKind);

    dl::Log::Clear();
    (rig.M().*c.second)();
    rig.Frames(2);
    EXPECT_EQ(rig.AShows(c.secondKind) + rig.BShows(c.secondKind), shown) << "nothing over the ad on screen";
    EXPECT_EQ(dl::ads::QueryAdScreen(rig.engine).fullscreen.size(), 1u);
    EXPECT_EQ(dl::Log::Count(c.dropLine), 1u);
    EXPECT_EQ(rig.M().countInterstitialPriority, 0);
    EXPECT_EQ(rig.M().countRewardedPriority, 0);

    CloseWhenOffered(rig);
    ASSERT_FALSE(Covered(rig));
    rig.Seconds(1.5);  // the closed network has loaded its next ad
    (rig.M().*c.second)();
    rig.Frames(2);
    EXPECT_EQ(rig.AShows(c.secondKind) + rig.BShows(c.secondKind), shown + 1) << "asked again once it closed";
  }
}

// The level stands still for as long as the player leaves an ad up; other scenes run on.
TEST(LevelClockBehindAds, StandsStillInTheLevelSceneOnly) {
  for (const char* scene : {"GameplayZ", "LevelSelection", "MainMenu"}) {
    SCOPED_TRACE(scene);
    AdManagerRig rig;
    BootWindowed(rig);
    rig.gdata->FirstPriorityPause = "Admob";
    rig.Load(scene);
    const bool level = std::string(scene) == "GameplayZ";
    const double before = rig.engine.time().time;
    rig.M().ShowInterstitialMediationPauseBtn();
    rig.Frames(1);
    ASSERT_TRUE(Covered(rig));
    rig.Seconds(30.0);
    EXPECT_EQ(rig.engine.time().time - before > 29.0, !level);
    EXPECT_EQ(rig.engine.gameClockHeld(), level);
    EXPECT_EQ(rig.engine.timeScale(), 1.0f) << "the game's own time scale is left alone";

    CloseWhenOffered(rig);
    const double closed = rig.engine.time().time;
    rig.Seconds(1.0);
    EXPECT_NEAR(rig.engine.time().time - closed, 1.0, 0.02) << "runs again once the ad is closed";
  }
}

}  // namespace

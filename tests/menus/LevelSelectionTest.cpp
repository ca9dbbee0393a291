// The level screen: which levels open, the level and back buttons, the coin label, and the
// rewarded-video road of a locked level through the real ad manager and a simulated network.
#include <gtest/gtest.h>

#include <string>

#include "MenuRig.h"
#include "ads/AdRewardHandlers.h"
#include "menus/LevelSelectionHandler.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using menutest::MenuRig;

std::string LevelButton(int n) {
  return "Level" + std::to_string(n) + "Button";
}
std::string VideoButton(int n) {
  return "Level" + std::to_string(n) + "VideoButton";
}

class LevelScreen : public MenuRig {
 protected:
  void SetUp() override {
    MenuRig::SetUp();
    Boot();
    GM().Firsttimecheck = false;
  }
  bool Open(int n) {
    dl::GameObject* b = Find(LevelButton(n));
    const bool interactable = b->GetComponent<dl::Button>()->interactable;
    const bool picture = b->GetComponent<dl::Image>()->enabled();
    const bool unlocked = !b->GetChild(0)->activeSelf();
    EXPECT_TRUE(interactable == picture && picture == unlocked) << "level " << n << " is half open";
    return interactable;
  }
};

TEST_F(LevelScreen, TenLevelsOpenUpToOnePastTheLastCompleted) {
  EXPECT_EQ(LevelSelectionLevelCount(), 10);
  for (int completed : {0, 1, 4, 9, 10, 57}) {
    SCOPED_TRACE(completed);
    gdata->LevelCompleted = completed;
    Enter(scenes::kLevelSelection);
    ASSERT_EQ(engine.FindObjectOfType<LevelSelectionHandler>()->LevelObjs.size(), 10u);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Open(n), n <= completed + 1) << "level " << n;
    EXPECT_EQ(Find(LevelButton(11)), nullptr);
  }
}

TEST_F(LevelScreen, OpenLevelStartsItLockedOneDoesNot) {
  struct Case {
    int level;
    bool starts;
  };
  const Case cases[] = {{1, true}, {3, true}, {4, false}, {10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    gdata->LevelCompleted = 2;
    GM().SelectedLevel = 0;
    Enter(scenes::kLevelSelection);
    const int clicks = Clicks();
    // An open level has no video button left to press.
    EXPECT_EQ(Press(VideoButton(c.level)) == dl::UiSystem::PressResult::Inactive, c.starts);
    const auto r = Press(LevelButton(c.level));
    if (c.starts) {
      EXPECT_EQ(r, dl::UiSystem::PressResult::Pressed);
      EXPECT_EQ(engine.activeScene(), scenes::kLoading);
      EXPECT_EQ(GM().SelectedLevel, c.level);
      EXPECT_EQ(Clicks(), clicks + 1);
    } else {
      EXPECT_EQ(r, dl::UiSystem::PressResult::NotInteractable);
      EXPECT_EQ(engine.activeScene(), scenes::kLevelSelection);
      EXPECT_EQ(GM().SelectedLevel, 0);
    }
  }
}

TEST_F(LevelScreen, BackLeadsToTheMainMenuSoPlayGoesToTheWeaponScreen) {
  GM().CheckGunSelectiontoLevel = true;
  Enter(scenes::kLevelSelection);
  MustPress("BackButton");
  EXPECT_EQ(engine.activeScene(), scenes::kMainMenu);
  EXPECT_TRUE(GM().CheckMainMenutoGunSelection);
  EXPECT_FALSE(GM().CheckGunSelectiontoLevel);
  EXPECT_FALSE(GM().Firsttimecheck);
}

TEST_F(LevelScreen, CoinLabelShowsTheBalance) {
  gdata->Coins = 4250;
  dl::Prefs::Get().SetInt("score", 17);
  Enter(scenes::kLevelSelection);
  EXPECT_EQ(Find("CoinLabel")->GetComponent<dl::Text>()->text, "4250");
}

// The video road's flag belongs to the one level it opened. Left set, every level picked later
// in the run would be treated as a video level and record no progress.
TEST_F(LevelScreen, VideoFlagIsClearedWhenTheScreenStarts) {
  GM().forLevelWatchVideo = true;
  gdata->LevelCompleted = 0;
  Enter(scenes::kLevelSelection);
  EXPECT_FALSE(GM().forLevelWatchVideo);
  MustPress(LevelButton(1));
  EXPECT_FALSE(GM().forLevelWatchVideo);
}

TEST_F(LevelScreen, RewardWithNoLevelWaitingIsIgnored) {
  Enter(scenes::kLevelSelection);
  EXPECT_TRUE(AdRewardHandlers::OnSucessfullyWatchVideo());
  Frames(1);
  EXPECT_EQ(engine.activeScene(), scenes::kLevelSelection);
  EXPECT_FALSE(GM().forLevelWatchVideo);
  EXPECT_EQ(GM().SelectedLevel, 0);
  EXPECT_TRUE(dl::Log::Contains("no level waiting"));
}

// The real ad manager with simulated networks: loads fill after about a second.
class LevelVideoRoad : public LevelScreen {
 protected:
  void SetUp() override {
    withAds = true;
    MenuRig::SetUp();
  }
  void BootWithAds(const char* outcome, bool rewardedAllowed = true) {
    auto& a = dl::ads::AdNetworkA::Get(engine).settings().admob;
    a.rewarded.outcome = outcome;
    Boot();
    Frames(1);  // the adapters the manager made start
    GM().Firsttimecheck = false;
    // The empty configuration address switched every ad off; this run allows rewarded videos.
    gdata->RewardedVideoServer = rewardedAllowed;
    gdata->FirstPriorityRewarded = "Admob";
    gdata->SecondPriorityRewarded = std::nullopt;
    MonetizationManager::instance->LoadRewardedVideoMediation();
    Seconds(1.5);
  }
  int RewardedShows() {
    return dl::ads::AdNetworkA::Get(engine).stats().shows[static_cast<int>(dl::ads::AdKind::Rewarded)];
  }
};

TEST_F(LevelVideoRoad, LockedLevelThroughARewardedVideo) {
  struct Case {
    const char* name;
    const char* outcome;
    bool allowed;
    int shows;
    bool starts;
  };
  const Case cases[] = {
      {"watched to the end", "earned", true, 1, true},
      {"closed early", "closed", true, 1, false},
      {"rewarded videos switched off", "earned", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootWithAds(c.outcome, c.allowed);
    gdata->LevelCompleted = 1;  // levels 1 and 2 open
    GM().SelectedLevel = 0;
    Enter(scenes::kLevelSelection);
    const int shows = RewardedShows();
    MustPress(VideoButton(5));
    EXPECT_EQ(engine.FindObjectOfType<LevelSelectionHandler>()->tempvalue, 5);
    EXPECT_EQ(engine.activeScene(), scenes::kLevelSelection) << "nothing happens before the reward";
    Seconds(12.0);
    EXPECT_EQ(RewardedShows(), shows + c.shows);
    if (c.starts) {
      EXPECT_EQ(engine.activeScene(), scenes::kLoading);
      EXPECT_EQ(GM().SelectedLevel, 5);
      EXPECT_TRUE(GM().forLevelWatchVideo);
      EXPECT_EQ(gdata->LevelCompleted, 1) << "the video opens one play, not the level";

      // Back on the screen later: level 5 is still locked and the flag is gone.
      Enter(scenes::kLevelSelection);
      EXPECT_FALSE(Open(5));
      EXPECT_FALSE(GM().forLevelWatchVideo);
    } else {
      EXPECT_EQ(engine.activeScene(), scenes::kLevelSelection);
      EXPECT_EQ(GM().SelectedLevel, 0);
      EXPECT_FALSE(GM().forLevelWatchVideo);
    }
    engine.LoadScene(scenes::kMainMenu);
    Frames(1);
  }
}

// With the campaign on, the first opening of the screen in a run shows the cross promotion
// over it; with interstitials on too, the openings alternate.
TEST_F(LevelVideoRoad, CrossPromotionTakesTurnsWithTheInterstitial) {
  BootWithAds("earned");
  gdata->ShowCompaign = true;
  gdata->PlayButtonInstertial = true;
  gdata->CompaignName = "Night Runner";
  for (int opening = 1; opening <= 4; ++opening) {
    SCOPED_TRACE(opening);
    Enter(scenes::kLevelSelection);
    const bool panel = opening % 2 == 1;
    EXPECT_EQ(Active("CrossPromoPanel"), panel);
    if (!panel) continue;
    EXPECT_EQ(Find("CampaignTitle")->GetComponent<dl::Text>()->text, "Night Runner");
    // The panel takes every tap meant for the screen beneath it.
    auto& ui = engine.GetSystem<dl::UiSystem>();
    const auto corners = ui.ScreenCorners(*Find(LevelButton(1)));
    const dl::UiHit hit = ui.HitTest((corners[0] + corners[2]) * 0.5f);
    EXPECT_EQ(hit.target, nullptr);
    EXPECT_FALSE(Active("CrossPromoCloseButton"));
    Seconds(5.1);
    MustPress("CrossPromoCloseButton");
    Frames(1);
    EXPECT_EQ(Find("CrossPromoPanel"), nullptr);
  }
}

}  // namespace

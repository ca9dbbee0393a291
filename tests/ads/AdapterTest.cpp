// The network adapters' own behaviour: reload policy, readiness queries, events.
#include <gtest/gtest.h>

#include "AdManagerRig.h"

using adtest::AdManagerRig;
using dl::ads::AdKind;

namespace {

// Boot makes no preload calls, so the first query finds no object: it answers false, but creates
// one and starts its load. After 1.1 s the same query answers true, and the load count staying at
// 1 shows that asking again does not start another.
TEST(AdmobAdapter, LoadedQueryWithoutAnObjectStartsTheFirstLoad) {
  const struct {
    const char* name;
    bool (AdmobMonetization::*loaded)();
    AdKind kind;
  } cases[] = {
      {"interstitial", &AdmobMonetization::AdmobInterstitialLoaded, AdKind::Interstitial},
      {"rewarded", &AdmobMonetization::AdmobRewardedLoaded, AdKind::Rewarded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdManagerRig rig;
    rig.Boot();
    AdmobMonetization& a = *rig.M().AdmobV;
    EXPECT_FALSE((a.*c.loaded)());
    EXPECT_EQ(rig.A().stats().objectsMade[static_cast<int>(c.kind)], 1);
    EXPECT_EQ(rig.ALoads(c.kind), 1);
    rig.Seconds(1.1);
    EXPECT_TRUE((a.*c.loaded)());
    EXPECT_EQ(rig.ALoads(c.kind), 1) << "a loaded object is kept";
  }
}

TEST(AdmobAdapter, ClosingAnInterstitialLoadsTheNextAtOnce) {
  AdManagerRig rig;
  rig.BootReady({true, true});
  AdmobMonetization& a = *rig.M().AdmobV;
  // Kept to compare with the adapter's current object, which changes once the closed ad is
  // replaced.
  auto shown = a.interstitial;
  ASSERT_TRUE(a.AdmobInterstitialLoaded());
  a.ShowInterstitialAdmob();
  rig.Seconds(5.0);
  EXPECT_EQ(a.interstitial, shown) << "still showing";
  const int loads = rig.ALoads(AdKind::Interstitial);
  // Advances one frame at a time and stops as soon as the object changes, so the load count below
  // is read in that very frame. A single long wait could not tell an immediate reload from a late
  // one.
  for (int i = 0; i < 120 && a.interstitial == shown; ++i) rig.Frames(1);  // until the close event
  EXPECT_TRUE(rig.A().Fullscreen().empty());
  EXPECT_NE(a.interstitial, shown) << "a new object replaces the closed one";
  EXPECT_EQ(rig.ALoads(AdKind::Interstitial), loads + 1) << "loading in the frame the old one closed";
  rig.Seconds(1.1);
  EXPECT_TRUE(a.AdmobInterstitialLoaded());
}

TEST(AdmobAdapter, PaidOutVideoRewardsOnceThenClosingOnlyReloads) {
  AdManagerRig rig;
  rig.BootReady({true, true});
  rig.Load("LevelSelection");
  AdmobMonetization& a = *rig.M().AdmobV;
  ASSERT_TRUE(a.AdmobRewardedLoaded());
  a.ShowRewardedVideoAdmob();
  auto* screen = rig.Screen("LevelSelectionHandler");
  rig.Seconds(10.1);  // the video's end: the earned-reward event
  EXPECT_EQ(screen->rewards, 1);
  EXPECT_EQ(rig.A().Fullscreen().size(), 1u) << "not closed yet";
  // Counted after the reward but before the close, so the one extra load expected below can only
  // come from closing.
  const int loads = rig.ALoads(AdKind::Rewarded);
  rig.Seconds(1.0);
  EXPECT_TRUE(rig.A().Fullscreen().empty());
  EXPECT_EQ(screen->rewards, 1);
  EXPECT_EQ(rig.ALoads(AdKind::Rewarded), loads + 1);
}

// Boot alone leaves the adapter without ads to show, so both show calls and the banner removal
// must cope with having nothing to act on.
TEST(AdmobAdapter, ShowWithoutAnObjectDoesNothing) {
  AdManagerRig rig;
  rig.Boot();
  rig.M().AdmobV->ShowInterstitialAdmob();
  rig.M().AdmobV->ShowRewardedVideoAdmob();
  rig.M().AdmobV->DestroyBanner();
  rig.Frames(2);
  EXPECT_TRUE(rig.A().Fullscreen().empty());
}

TEST(AdmobAdapter, BannerPositionTable) {
  using P = dl::ads::AdPosition;
  // Values 0 to 5 each select a position. The out-of-range 6 and -3 must end at Center, which is
  // also the value preset before the call.
  const struct {
    int value;
    P pos;
  } cases[] = {{0, P::Bottom},  {1, P::BottomLeft}, {2, P::BottomRight}, {3, P::Top},
               {4, P::TopLeft}, {5, P::TopRight},   {6, P::Center},      {-3, P::Center}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    AdmobMonetization a;
    a.BannerAdPOSITIONS = P::Center;  // stands for "whatever it was"
    a.BannerAdPosition = BannerAdPos(c.value);
    a.AssignBannerPoitions();
    EXPECT_EQ(a.BannerAdPOSITIONS, c.pos);
  }
}

TEST(UnityAdapter, ReadinessFollowsTheSdkPerPlacement) {
  AdManagerRig rig;
  // Set before Boot so that the placement's very first load already goes unfilled, while the
  // interstitial placement keeps its own setting.
  rig.B().settings().unity.placements["rewardedVideo"].fill = false;
  rig.Boot();
  UnityMonetization& u = *rig.M().UnityV;
  EXPECT_FALSE(u.UnityInterstitialLoaded());
  // Covers 0.5 s of initialisation plus 1 s of loading, 1.5 s in all, so by now an unready
  // placement is one that got no fill.
  rig.Seconds(1.6);
  EXPECT_TRUE(u.UnityInterstitialLoaded());
  EXPECT_FALSE(u.UnityRewardedLoaded());
  u.ShowRewardedVideoUnity();  // not ready: nothing, not even a Failed result
  rig.Frames(2);
  EXPECT_EQ(rig.BShows(AdKind::Rewarded), 0);
  EXPECT_FALSE(dl::Log::Contains("The ad failed to be shown."));
}

TEST(UnityAdapter, InterstitialHasNoResultHandling) {
  AdManagerRig rig;
  rig.BootReady({true, true});
  // This scene's RewardScreen counts payouts, which gives a wrongly paid reward somewhere to show
  // up.
  rig.Load("GameplayZ");
  rig.M().UnityV->ShowInterstitialUnity();
  rig.Seconds(6.0);
  EXPECT_EQ(rig.BShows(AdKind::Interstitial), 1);
  EXPECT_EQ(rig.Screen("UIManager")->rewards, 0) << "a finished interstitial pays nothing";
}

TEST(UnityAdapter, EmptyGameIdLeavesTheNetworkSilent) {
  AdManagerRig rig;
  // The rig calls setup after assigning its own values, so the empty id replaces "game-1". It must
  // be in place before BootReady loads the scene.
  rig.setup = [](MonetizationManager& m) { m.UnityId = ""; };
  rig.BootReady({true, true});
  // With no url nothing is downloaded, so the switch and first priority are set by hand after the
  // boot, and the second priority stays absent.
  rig.gdata->PauseButtonInstertial = true;
  rig.gdata->FirstPriorityPause = "Unity";
  rig.M().ShowInterstitialMediationPauseBtn();
  EXPECT_EQ(rig.BShows(AdKind::Interstitial), 0);
  EXPECT_EQ(rig.M().countInterstitialPriority, 2) << "not ready, then the absent second stops the chain";
}

}  // namespace

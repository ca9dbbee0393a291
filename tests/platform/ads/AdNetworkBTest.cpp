/*
 * Drives the simulated ad network B, whose named placements load by themselves once the network is
 * initialised. A test initialises, waits for the loads, shows a placement and reads the outcome
 * from a callback, the screen model or the stats. Show results arrive on a later tick, while
 * banner calls take effect at once. Placement settings are changed before Initialize, since the
 * loads that use them follow from it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/ads/AdNetworkB.h"
#include "platform/ads/AdSdk.h"
#include "support/EngineTest.h"

using namespace dl::ads;

namespace {

class AdNetworkBTest : public dltest::EngineTest {
 protected:
  AdNetworkB& sdk() { return AdNetworkB::Get(engine); }
  // Initialised (0.5 s) and every placement loaded (1 s).
  void InitAndLoad() {
    // Initialisation takes 0.5 s and the loads that follow take 1 s, so everything is ready at 1.5
    // s; the extra 0.1 s is margin.
    sdk().Initialize("game-1", false);
    Seconds(1.6);
  }
};

// The two waits separate the stages: at 0.6 s the network is initialised but its loads are still
// running, and at 1.6 s they are done. IsReady without a name asks about the default placement. A
// name that is not configured simply reports false.
TEST_F(AdNetworkBTest, PlacementsBecomeReadyOnlyAfterInitialisationAndTheirLoad) {
  EXPECT_FALSE(sdk().IsReady());
  sdk().Initialize("game-1", false);
  EXPECT_FALSE(sdk().isInitialized()) << "never within the call";
  Seconds(0.6);
  EXPECT_TRUE(sdk().isInitialized());
  EXPECT_FALSE(sdk().IsReady("rewardedVideo"));
  Seconds(1.0);
  EXPECT_TRUE(sdk().IsReady());
  EXPECT_TRUE(sdk().IsReady("rewardedVideo"));
  EXPECT_TRUE(sdk().IsReady("bannerPlacement"));
  EXPECT_FALSE(sdk().IsReady("unknown"));
}

// 5 s is ten times the normal initialisation time, so a late start would be caught.
TEST_F(AdNetworkBTest, EmptyGameIdNeverInitialises) {
  sdk().Initialize("", false);
  Seconds(5.0);
  EXPECT_FALSE(sdk().isInitialized());
  EXPECT_FALSE(sdk().IsReady());
}

// Checks the screen shortly before the result is due and the callback shortly after: 10.4 s and
// 10.7 s for "finished", 1.9 s and 2.2 s for "skipped". "failed" never covers the screen, yet it
// uses up the loaded ad like the others.
TEST_F(AdNetworkBTest, RewardedShowResults) {
  struct Case {
    const char* outcome;
    ShowResult result;
    double resultBy;  // seconds after Show
    bool covered;
  };
  // Defaults: a 10 s video, a 0.5 s end card, a scripted skip at 2 s.
  const Case cases[] = {
      {"finished", ShowResult::Finished, 10.6, true},
      {"skipped", ShowResult::Skipped, 2.1, true},
      {"failed", ShowResult::Failed, 0.1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    dl::Engine e;
    auto& b = AdNetworkB::Get(e);
    b.settings().unity.placements["rewardedVideo"].outcomeScript = {c.outcome};
    b.Initialize("game-1", false);
    dltest::RunFor(e, 1.6);
    ASSERT_TRUE(b.IsReady("rewardedVideo"));
    std::vector<ShowResult> results;
    e.SetTimeScale(0.0f);
    b.Show("rewardedVideo", ShowOptions{[&](ShowResult r) { results.push_back(r); }});
    EXPECT_TRUE(results.empty()) << "never within the call";
    // For "failed" the difference is 0.1 - 0.2, below zero, so no time is run and the screen is
    // checked straight after Show.
    dltest::RunFor(e, c.resultBy - 0.2 > 0 ? c.resultBy - 0.2 : 0.0);
    EXPECT_EQ(QueryAdScreen(e).covered(), c.covered && c.resultBy > 0.2);
    dltest::RunFor(e, 0.3);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.result);
    EXPECT_FALSE(QueryAdScreen(e).covered());
    EXPECT_FALSE(b.IsReady("rewardedVideo")) << "reloading after a show";
    // The time scale is still 0, so this also shows that the 1 s reload runs on unscaled time.
    dltest::RunFor(e, 1.1);
    EXPECT_TRUE(b.IsReady("rewardedVideo"));
  }
}

// A caller waiting on the callback must hear back even when nothing can play, or it would wait
// forever. One tick is enough for the Failed result to arrive.
TEST_F(AdNetworkBTest, ShowThatCannotPlayReportsFailed) {
  struct Case {
    const char* name;
    bool init;
    const char* placement;
  };
  const Case cases[] = {
      {"before initialisation", false, "rewardedVideo"},
      {"unknown placement", true, "nope"},
      {"banner placement", true, "bannerPlacement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dl::Engine e;
    auto& b = AdNetworkB::Get(e);
    if (c.init) {
      b.Initialize("game-1", false);
      dltest::RunFor(e, 1.6);
    }
    // Starts empty, so a callback that never ran cannot be mistaken for a Failed result.
    std::optional<ShowResult> result;
    b.Show(c.placement, ShowOptions{[&](ShowResult r) { result = r; }});
    e.Tick(dltest::kStep);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, ShowResult::Failed);
    EXPECT_FALSE(QueryAdScreen(e).covered());
  }
}

// The single script entry fails the first load at 1.5 s. The retry starts 5 s later, at 6.5 s, and
// takes 1 s to load, so the placement is still not ready at 6.6 s but is at 7.7 s. By then the
// script is used up and the default fill applies.
TEST_F(AdNetworkBTest, NoFillRetriesAfterTheDelay) {
  sdk().settings().unity.placements["video"].fillScript = {false};
  InitAndLoad();
  EXPECT_FALSE(sdk().IsReady());
  Seconds(5.0);  // retry delay
  EXPECT_FALSE(sdk().IsReady()) << "the retry's own load takes 1 s";
  Seconds(1.1);
  EXPECT_TRUE(sdk().IsReady());
}

// Show without a name plays the default placement, "video". The skip is refused at 1 s and
// accepted at 3.1 s, and the player's press is counted as a Skipped result.
TEST_F(AdNetworkBTest, SkippableInterstitialAndThePlayersSkip) {
  sdk().settings().autoClose = false;
  InitAndLoad();
  sdk().Show();
  Seconds(1.0);
  auto m = QueryAdScreen(engine);
  ASSERT_TRUE(m.covered());
  EXPECT_EQ(m.fullscreen[0].network, AdNetworkId::B);
  EXPECT_EQ(m.fullscreen[0].unit, "video");
  EXPECT_FALSE(PressAdClose(engine)) << "skippable after 3 s";
  Seconds(2.1);
  EXPECT_TRUE(PressAdClose(engine));
  Frames(1);
  EXPECT_FALSE(QueryAdScreen(engine).covered());
  EXPECT_EQ(sdk().stats().results[static_cast<int>(ShowResult::Skipped)], 1);
}

// Hide(false) keeps the banner in the list so that Show can bring it back, while Hide(true)
// removes it. No ticks run between these calls, so each must act immediately.
TEST_F(AdNetworkBTest, BannerPositionsAndHide) {
  const struct {
    BannerPosition pos;
    ScreenAnchor anchor;
  } cases[] = {
      {BannerPosition::TopLeft, ScreenAnchor::TopLeft},
      {BannerPosition::TopCenter, ScreenAnchor::TopCenter},
      {BannerPosition::TopRight, ScreenAnchor::TopRight},
      {BannerPosition::BottomLeft, ScreenAnchor::BottomLeft},
      {BannerPosition::BottomCenter, ScreenAnchor::BottomCenter},
      {BannerPosition::BottomRight, ScreenAnchor::BottomRight},
      {BannerPosition::Center, ScreenAnchor::Center},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.anchor));
    dl::Engine e;
    auto& b = AdNetworkB::Get(e);
    b.Initialize("game-1", false);
    dltest::RunFor(e, 1.6);
    b.Banner().SetPosition(c.pos);
    b.Banner().Show("bannerPlacement");
    ASSERT_EQ(b.Banners().size(), 1u);
    EXPECT_TRUE(b.Banners()[0].onScreen());
    EXPECT_EQ(b.Banners()[0].anchor, c.anchor);
    b.Banner().Hide(false);
    ASSERT_EQ(b.Banners().size(), 1u);
    EXPECT_FALSE(b.Banners()[0].onScreen());
    b.Banner().Show("bannerPlacement");
    EXPECT_TRUE(b.Banners()[0].onScreen()) << "a hidden banner shows again";
    b.Banner().Hide(true);
    EXPECT_TRUE(b.Banners().empty());
  }
}

// The request is dropped and not queued: by 2 s the placement would be ready, but no banner
// appears until Show is called again.
TEST_F(AdNetworkBTest, BannerShowBeforeReadyIsIgnored) {
  sdk().Initialize("game-1", false);
  sdk().Banner().Show("bannerPlacement");
  Seconds(2.0);
  EXPECT_TRUE(sdk().Banners().empty());
}

// No tick runs after Initialize, so IsReady is bound to log false.
TEST_F(AdNetworkBTest, EveryCallIsTraced) {
  sdk().Initialize("game-1", false);
  sdk().IsReady("rewardedVideo");
  sdk().Banner().SetPosition(BannerPosition::TopRight);
  sdk().Banner().Hide(false);
  EXPECT_TRUE(dl::Log::Contains("adsdk B: Initialize(\"game-1\", testMode false)"));
  EXPECT_TRUE(dl::Log::Contains("adsdk B: IsReady(\"rewardedVideo\") -> false"));
  EXPECT_TRUE(dl::Log::Contains("adsdk B: Banner.SetPosition(top-right)"));
  EXPECT_TRUE(dl::Log::Contains("adsdk B: Banner.Hide(false)"));
}

}  // namespace

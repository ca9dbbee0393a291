// Standard and large banners: which network, positions, show and hide.
#include <gtest/gtest.h>

#include "AdManagerRig.h"
#include "platform/ads/AdSdk.h"

using adtest::AdManagerRig;
using dl::ads::AdKind;
using dl::ads::BannerModel;
using dl::ads::ScreenAnchor;

namespace {

// The SDK's list keeps hidden banners, so Banners().size() counts views made while this copy
// counts views that can be seen. The tests compare the two to tell hiding from destroying.
std::vector<BannerModel> OnScreen(const std::vector<BannerModel>& all) {
  std::vector<BannerModel> out;
  for (const auto& b : all)
    if (b.onScreen()) out.push_back(b);
  return out;
}

TEST(StandardBanner, ShownOnlyOnTheFirstPriorityNetwork) {
  const struct {
    OptString network;
    // The last three rows pin down an exact, case-sensitive match: "admob" shows nothing on either
    // network, just like an absent or empty value.
    size_t onA, onB;
  } cases[] = {{"Admob", 1, 0}, {"Unity", 0, 1}, {std::nullopt, 0, 0}, {"admob", 0, 0}, {"", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network.value_or("(absent)"));
    AdManagerRig rig;
    rig.BootReady({true, true});
    rig.gdata->FirstPriorityBanner = c.network;
    rig.gdata->SecondPriorityBanner = "Unity";  // never consulted
    rig.M().ShowBanner(true);
    rig.Seconds(1.1);
    EXPECT_EQ(OnScreen(rig.A().Banners()).size(), c.onA);
    EXPECT_EQ(OnScreen(rig.B().Banners()).size(), c.onB);
    // Counts views made, not views seen. In the "Unity" row network A must make none at all, so a
    // banner created there and left hidden would fail.
    EXPECT_EQ(rig.A().stats().objectsMade[static_cast<int>(AdKind::Banner)], static_cast<int>(c.onA));
    rig.M().ShowBanner(false);
    EXPECT_TRUE(OnScreen(rig.A().Banners()).empty());
    EXPECT_TRUE(OnScreen(rig.B().Banners()).empty());
    // In the "Admob" row the list still holds 1 view after the hide; in the other rows it was 0
    // before and stays 0.
    EXPECT_EQ(rig.A().Banners().size(), c.onA) << "hidden, not destroyed";
  }
}

TEST(StandardBanner, NetworkAMakesOneViewAndShowsItAgain) {
  AdManagerRig rig;
  rig.BootReady({true, true});
  rig.gdata->FirstPriorityBanner = "Admob";
  rig.M().ShowBanner(true);
  // The second call comes before any frame has been played, so the first view may not have loaded
  // yet. The call must reuse that view, which is why the list is expected to hold exactly one.
  rig.M().ShowBanner(true);
  rig.Seconds(1.1);
  ASSERT_EQ(rig.A().Banners().size(), 1u);
  EXPECT_EQ(rig.A().Banners()[0].size.width, 320);
  EXPECT_EQ(rig.A().Banners()[0].size.height, 50);
  EXPECT_EQ(rig.A().Banners()[0].unit, "unit-banner");
  rig.M().DestroyBanner();
  EXPECT_FALSE(rig.A().Banners()[0].onScreen());
  rig.M().ShowBanner(true);
  // No time passes between the show and this check: a view that has already loaded comes back
  // within the call itself, without a fresh load.
  EXPECT_TRUE(rig.A().Banners()[0].onScreen());
  EXPECT_EQ(rig.A().Banners().size(), 1u);
}

TEST(StandardBanner, NetworkBShowsTheSamePlacementAgainOnceReady) {
  AdManagerRig rig;
  rig.BootReady({true, true});
  rig.gdata->FirstPriorityBanner = "Unity";
  rig.M().ShowBanner(true);
  // With the placement already filled, network B shows the banner inside ShowBanner(), so no
  // frames are played before this check. The next test covers the case where it must wait.
  ASSERT_EQ(OnScreen(rig.B().Banners()).size(), 1u);
  rig.M().DestroyBanner();
  EXPECT_TRUE(OnScreen(rig.B().Banners()).empty());
  rig.M().ShowBanner(true);
  ASSERT_EQ(OnScreen(rig.B().Banners()).size(), 1u);
  EXPECT_EQ(rig.B().Banners()[0].unit, "bannerPlacement");
}

TEST(StandardBanner, NetworkBWaitsInGameTimeForItsPlacement) {
  AdManagerRig rig;
  rig.B().settings().unity.placements["bannerPlacement"].fillScript = {false};  // ready on the retry
  rig.BootReady({true, true});
  rig.gdata->FirstPriorityBanner = "Unity";
  rig.M().ShowBanner(true);
  rig.M().ShowBanner(true);  // a second routine; both end once the banner shows
  // Stopping game time separates the two clocks. During the 8 s of frames the SDK's retry fills
  // the placement, but both waiting routines stay where they are, so the placement is ready and
  // yet nothing has been shown.
  rig.engine.SetTimeScale(0.0f);
  rig.Seconds(8.0);
  EXPECT_TRUE(rig.B().IsReady("bannerPlacement")) << "the SDK loads on the real clock";
  EXPECT_TRUE(rig.B().Banners().empty()) << "the routine's waits stand still at time scale 0";
  rig.engine.SetTimeScale(1.0f);
  // The routines' wait has to finish within this 0.6 s of game time, so a longer polling step in
  // the manager would break the test.
  rig.Seconds(0.6);
  EXPECT_EQ(OnScreen(rig.B().Banners()).size(), 1u);
  // Two routines were waiting and each called show once, hence 2. The second show of the same
  // placement adds no second banner on screen.
  EXPECT_EQ(rig.B().stats().shows[static_cast<int>(AdKind::Banner)], 2);
}

// A screen that hides the banner while network B is still waiting for its placement (the weapon
// screen) keeps it hidden: the pending waits end with the hide, and a later show starts afresh.
TEST(StandardBanner, HidingOnNetworkBEndsTheWaitsStillPending) {
  AdManagerRig rig;
  rig.B().settings().unity.placements["bannerPlacement"].fillScript = {false};
  rig.BootReady({true, true});
  rig.gdata->FirstPriorityBanner = "Unity";
  rig.M().ShowBanner(true);
  rig.M().ShowBanner(true);
  // Both routines are still waiting here, because the first fill failed and no frame has passed
  // since. Hiding must cancel both, not just the latest one.
  rig.M().DestroyBanner();
  rig.Seconds(10.0);
  EXPECT_TRUE(rig.B().IsReady("bannerPlacement")) << "the placement filled on its retry";
  EXPECT_TRUE(OnScreen(rig.B().Banners()).empty()) << "no wait outlives the hide";
  EXPECT_EQ(rig.B().stats().shows[static_cast<int>(AdKind::Banner)], 0);
  rig.M().ShowBanner(true);
  rig.Seconds(0.1);
  EXPECT_EQ(OnScreen(rig.B().Banners()).size(), 1u);
  // The count is 1 and not 3: the new call alone reached the SDK, which proves the two earlier
  // waits were ended and not merely delayed.
  EXPECT_EQ(rig.B().stats().shows[static_cast<int>(AdKind::Banner)], 1);
}

// Values 0 to 5 each have their own anchor. Anything outside that range, tried here with 6 and -1,
// falls back to the bottom centre.
TEST(StandardBanner, PositionsReachBothNetworks) {
  const struct {
    int value;
    ScreenAnchor anchor;
  } cases[] = {
      {0, ScreenAnchor::BottomCenter}, {1, ScreenAnchor::BottomLeft},    {2, ScreenAnchor::BottomRight},
      {3, ScreenAnchor::TopCenter},    {4, ScreenAnchor::TopLeft},       {5, ScreenAnchor::TopRight},
      {6, ScreenAnchor::BottomCenter}, {-1, ScreenAnchor::BottomCenter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    AdManagerRig rig;
    // The position has to be in place before the boot, because LoadBanner() derives the anchor
    // from it.
    rig.setup = [&](MonetizationManager& m) { m.BannerAdPosition = BannerAdPos(c.value); };
    rig.BootReady({true, true});  // includes LoadBanner()
    rig.gdata->FirstPriorityBanner = "Admob";
    rig.M().ShowBanner(true);
    // The priority is read again on each ShowBanner() call, so one rig can drive both networks.
    // Network A's banner is not hidden first, and both lists end up with one view.
    rig.gdata->FirstPriorityBanner = "Unity";
    rig.M().ShowBanner(true);
    rig.Seconds(1.1);
    ASSERT_EQ(rig.A().Banners().size(), 1u);
    ASSERT_EQ(rig.B().Banners().size(), 1u);
    EXPECT_EQ(rig.A().Banners()[0].anchor, c.anchor);
    EXPECT_EQ(rig.B().Banners()[0].anchor, c.anchor);
  }
}

// Network A's anchor is fixed when its view is made. LoadBanner() derives the top right
// afterwards, but the second show reuses the existing view, which stays where it was.
TEST(StandardBanner, PositionTakesEffectOnlyWhenDerivedBeforeTheFirstShow) {
  AdManagerRig rig;
  rig.setup = [](MonetizationManager& m) { m.BannerAdPosition = BannerAdPos::TOPRIGHT; };
  // Plain Boot() and not BootReady(), since the latter already calls LoadBanner() and would derive
  // the position too early for this test.
  rig.Boot();
  rig.gdata->FirstPriorityBanner = "Admob";
  rig.M().ShowBanner(true);  // before LoadBanner(): made at bottom centre
  rig.M().LoadBanner();
  rig.M().ShowBanner(true);
  rig.Seconds(1.1);
  ASSERT_EQ(rig.A().Banners().size(), 1u);
  EXPECT_EQ(rig.A().Banners()[0].anchor, ScreenAnchor::BottomCenter);
}

// The numbering differs from the standard banner's: 0 is the top left here and the bottom centre
// there. The fallback differs too, as 4, 99 and -1 all land at the bottom right.
TEST(BigBanner, PositionsIncludingValuesOutsideTheTable) {
  const struct {
    int value;
    ScreenAnchor anchor;
  } cases[] = {
      {0, ScreenAnchor::TopLeft},      {1, ScreenAnchor::TopRight},    {2, ScreenAnchor::BottomLeft},
      {3, ScreenAnchor::BottomRight},  {4, ScreenAnchor::BottomRight}, {99, ScreenAnchor::BottomRight},
      {-1, ScreenAnchor::BottomRight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    AdManagerRig rig;
    rig.setup = [&](MonetizationManager& m) { m.BigBannerAdPosition = BigBannerAdPos(c.value); };
    rig.BootReady({true, true});  // includes LoadBigBanner()
    rig.M().ShowBigBanner(true);
    rig.Seconds(1.1);
    ASSERT_EQ(rig.A().Banners().size(), 1u);
    EXPECT_EQ(rig.A().Banners()[0].anchor, c.anchor);
    EXPECT_EQ(rig.A().Banners()[0].size.width, 300);
    EXPECT_EQ(rig.A().Banners()[0].size.height, 250);
  }
}

TEST(BigBanner, WorksWhateverThePrioritiesAndIsOnlyHidden) {
  AdManagerRig rig;
  rig.BootReady({true, true});  // every priority absent, every switch off
  rig.M().ShowBigBanner(true);
  rig.Seconds(1.1);
  ASSERT_EQ(OnScreen(rig.A().Banners()).size(), 1u);
  EXPECT_EQ(rig.A().Banners()[0].unit, "unit-big-banner");
  rig.M().ShowBigBanner(false);
  EXPECT_TRUE(OnScreen(rig.A().Banners()).empty());
  rig.M().ShowBigBanner(true);
  // HideBigBanner() and ShowBigBanner(false) must both leave the view reusable. After two hides
  // and three shows the list still holds the one view.
  rig.M().HideBigBanner();
  rig.M().ShowBigBanner(true);
  EXPECT_EQ(OnScreen(rig.A().Banners()).size(), 1u);
  EXPECT_EQ(rig.A().Banners().size(), 1u) << "one view for the whole run";
}

TEST(BigBanner, ShownBeforeItsPositionIsDerivedStaysBottomCentre) {
  AdManagerRig rig;
  rig.setup = [](MonetizationManager& m) { m.BigBannerAdPosition = BigBannerAdPos::TOPRIGHT; };
  rig.Boot();
  rig.M().ShowBigBanner(true);
  // The position is derived after the show call but before any frame is played. That is already
  // too late, since the view took its anchor when it was made.
  rig.M().LoadBigBanner();
  rig.Seconds(1.1);
  EXPECT_EQ(rig.A().Banners()[0].anchor, ScreenAnchor::BottomCenter);
}

}  // namespace

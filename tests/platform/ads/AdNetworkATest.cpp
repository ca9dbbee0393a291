/*
 * Drives the simulated ad network A through loading, showing, closing, rewards and banners, and
 * checks the banner layout arithmetic on its own. Load results and full-screen events arrive on
 * later ticks and not inside the call that causes them, so the tests make a call, advance the
 * engine, then look at the outcome. Settings are changed before the load or show they affect.
 * Table tests build a new engine per case, so scripts, counters and shown ads do not carry over
 * from one case to the next.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdSdk.h"
#include "support/EngineTest.h"

using namespace dl::ads;

namespace {

// The network is looked up by engine. A case that makes its own dl::Engine must therefore use the
// network it got from that engine, since sdk() would reach the fixture's one.
class AdNetworkATest : public dltest::EngineTest {
 protected:
  AdNetworkA& sdk() { return AdNetworkA::Get(engine); }
  static AdRequest Request() { return AdRequest::Builder().Build(); }
};

// Checks three moments: right after LoadAd, 0.1 s before the latency ends, and 0.1 s after it.
// Exactly one of the two events must have fired by the last.
TEST_F(AdNetworkATest, LoadCompletesAfterItsLatencyNeverWithinTheCall) {
  struct Case {
    const char* name;
    double latency;
    // Left empty, it lets `fill` decide; an entry here wins over `fill`, as the last case shows
    // with {false} against true.
    std::deque<bool> script;
    bool fill;
    bool loadedAfter;
  };
  const Case cases[] = {
      {"fills", 1.0, {}, true, true},
      {"no fill", 1.0, {}, false, false},
      {"instant fill still waits a frame", 0.0, {}, true, true},
      {"script overrides fill", 0.5, {false}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dl::Engine e;
    auto& a = AdNetworkA::Get(e);
    a.settings().admob.interstitial.latency = c.latency;
    a.settings().admob.interstitial.fill = c.fill;
    a.settings().admob.interstitial.fillScript = c.script;
    auto ad = a.NewInterstitialAd("unit-i");
    int loaded = 0, failed = 0;
    ad->OnAdLoaded += [&] { ++loaded; };
    ad->OnAdFailedToLoad += [&](const std::string&) { ++failed; };
    ad->LoadAd(Request());
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(loaded + failed, 0);
    // With no latency there is no moment before it to test; that case relies on the checks made
    // straight after LoadAd.
    if (c.latency > 0) {
      dltest::RunFor(e, c.latency - 0.1);
      EXPECT_EQ(loaded + failed, 0) << "before the latency";
    }
    // For a latency of 0.5 s the engine has run 0.4 s, so this brings it to 0.6 s.
    dltest::RunFor(e, 0.2);
    EXPECT_EQ(ad->IsLoaded(), c.loadedAfter);
    EXPECT_EQ(loaded, c.loadedAfter ? 1 : 0);
    EXPECT_EQ(failed, c.loadedAfter ? 0 : 1);
  }
}

// Five loads meet a script of three entries: the first three take false, true, false in order, and
// the last two fall back to `fill`, which is true. The script belongs to the network's settings
// and not to an ad object, so new objects keep drawing from the same list.
TEST_F(AdNetworkATest, FillScriptIsConsumedOnePerLoadThenTheDefaultApplies) {
  sdk().settings().admob.rewarded.fillScript = {false, true, false};
  sdk().settings().admob.rewarded.fill = true;
  std::vector<bool> got;
  for (int i = 0; i < 5; ++i) {
    auto ad = sdk().NewRewardedAd("unit-r");
    ad->LoadAd(Request());
    Seconds(1.1);
    got.push_back(ad->IsLoaded());
  }
  EXPECT_EQ(got, (std::vector<bool>{false, true, false, true, true}));
}

// Fill is on by default, so the failure can only come from the id. It is reported through the
// failure event after the usual wait.
TEST_F(AdNetworkATest, EmptyUnitIdNeverFills) {
  auto ad = sdk().NewInterstitialAd("");
  std::string reason;
  ad->OnAdFailedToLoad += [&](const std::string& r) { reason = r; };
  ad->LoadAd(Request());
  Seconds(1.5);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_EQ(reason, "invalid ad unit id");
}

// The inner scope drops the test's only handle while the load is still pending. The event must
// still arrive, and its handler writes to `loaded`, which is declared outside the scope so that it
// is still alive by then.
TEST_F(AdNetworkATest, DroppedObjectStillFinishesItsLoadSafely) {
  int loaded = 0;
  {
    auto ad = sdk().NewInterstitialAd("unit-i");
    ad->OnAdLoaded += [&] { ++loaded; };
    ad->LoadAd(Request());
  }
  Seconds(1.5);
  EXPECT_EQ(loaded, 1);
}

TEST_F(AdNetworkATest, RewardedOutcomes) {
  struct Case {
    const char* outcome;
    bool rewarded;
    double closedBy;  // seconds after Show
  };
  // Defaults: a 10 s video, a 0.5 s end card, a scripted close at 2 s.
  const Case cases[] = {{"earned", true, 10.6}, {"closed", false, 2.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    dl::Engine e;
    auto& a = AdNetworkA::Get(e);
    a.settings().admob.rewarded.outcomeScript = {c.outcome};
    auto ad = a.NewRewardedAd("unit-r");
    std::vector<std::string> events;
    // The frame number goes into each entry so that order and frame can both be checked later.
    // Both prefixes are seven characters long, which is why substr(7) below yields just the
    // number.
    ad->OnUserEarnedReward +=
        [&](Reward) { events.push_back("reward@" + std::to_string(e.time().frameCount)); };
    ad->OnAdClosed += [&] { events.push_back("closed@" + std::to_string(e.time().frameCount)); };
    ad->LoadAd(Request());
    dltest::RunFor(e, 1.1);
    ASSERT_TRUE(ad->IsLoaded());
    // Set to zero after loading, so from here on the ad's timers are the ones that must ignore the
    // time scale.
    e.SetTimeScale(0.0f);  // ads play on while the game is paused
    ad->Show();
    dltest::RunFor(e, c.closedBy - 0.2);
    EXPECT_EQ(a.Fullscreen().size(), 1u) << "still covering";
    dltest::RunFor(e, 0.3);
    EXPECT_TRUE(a.Fullscreen().empty());
    ASSERT_EQ(events.size(), c.rewarded ? 2u : 1u);
    EXPECT_EQ(events.back().rfind("closed@", 0), 0u);
    if (c.rewarded) {
      EXPECT_EQ(events.front().rfind("reward@", 0), 0u);
      EXPECT_NE(events.front().substr(7), events.back().substr(7))
          << "reward and close come in separate frames";
    }
    EXPECT_FALSE(ad->IsLoaded()) << "an object is shown once";
  }
}

// Follows one ad through its life. After 1 s it has 4 s left of 5 and refuses to close; after 11 s
// its video has ended, yet it stays up because autoClose is off. PressAdClose returns whether the
// press was accepted, and the close event follows on the next tick.
TEST_F(AdNetworkATest, ShownInterstitialCoversUntilThePlayerClosesIt) {
  sdk().settings().autoClose = false;
  auto ad = sdk().NewInterstitialAd("unit-i");
  int closed = 0, opened = 0;
  ad->OnAdClosed += [&] { ++closed; };
  ad->OnAdOpening += [&] { ++opened; };
  ad->LoadAd(Request());
  Seconds(1.1);
  ad->Show();
  EXPECT_EQ(opened, 0) << "events never arrive within the call";
  Seconds(1.0);
  EXPECT_EQ(opened, 1);
  AdScreenModel m = QueryAdScreen(engine);
  ASSERT_TRUE(m.covered());
  EXPECT_EQ(m.fullscreen[0].kind, AdKind::Interstitial);
  EXPECT_NEAR(m.fullscreen[0].remaining, 4.0, 0.05);
  EXPECT_FALSE(m.fullscreen[0].closable);
  EXPECT_FALSE(PressAdClose(engine)) << "the close button shows after 3 s";
  Seconds(10.0);
  EXPECT_TRUE(QueryAdScreen(engine).covered()) << "a windowed run waits for the player";
  EXPECT_TRUE(QueryAdScreen(engine).fullscreen[0].videoEnded);
  EXPECT_TRUE(PressAdClose(engine));
  // An accepted press still does not raise the event within the call, so game code is not
  // re-entered from the press.
  EXPECT_EQ(closed, 0);
  Frames(1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(QueryAdScreen(engine).covered());
}

// At 4 s the close button is offered but the 10 s video is still running, so the close event comes
// without a reward.
TEST_F(AdNetworkATest, ClosingARewardedVideoEarlyForfeitsTheReward) {
  sdk().settings().autoClose = false;
  auto ad = sdk().NewRewardedAd("unit-r");
  int rewards = 0, closed = 0;
  ad->OnUserEarnedReward += [&](Reward) { ++rewards; };
  ad->OnAdClosed += [&] { ++closed; };
  ad->LoadAd(Request());
  Seconds(1.1);
  ad->Show();
  Seconds(4.0);
  EXPECT_TRUE(PressAdClose(engine));
  Frames(1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(closed, 1);
}

// Covers both refusals. The first Show comes before loading; the second Show of the later pair
// comes in the same frame as the one that wins. Refused calls are not counted in the stats, hence
// one interstitial and no rewarded show.
TEST_F(AdNetworkATest, ShowIsIgnoredWhenNotLoadedOrAnotherAdShows) {
  auto first = sdk().NewInterstitialAd("unit-i");
  auto second = sdk().NewRewardedAd("unit-r");
  first->Show();
  Frames(2);
  EXPECT_TRUE(sdk().Fullscreen().empty());
  first->LoadAd(Request());
  second->LoadAd(Request());
  Seconds(1.1);
  first->Show();
  second->Show();
  Frames(1);
  ASSERT_EQ(sdk().Fullscreen().size(), 1u);
  EXPECT_EQ(sdk().Fullscreen()[0].kind, AdKind::Interstitial);
  EXPECT_TRUE(second->IsLoaded()) << "the refused ad stays loaded";
  EXPECT_EQ(sdk().stats().shows[static_cast<int>(AdKind::Interstitial)], 1);
  EXPECT_EQ(sdk().stats().shows[static_cast<int>(AdKind::Rewarded)], 0);
}

// The banner is listed from the moment LoadAd is called, but counts as on screen only after the 1
// s load. Code that reads Banners() must check onScreen() and not just the size of the list.
TEST_F(AdNetworkATest, BannerAppearsOnceLoadedAndKeepsItsPlace) {
  const struct {
    AdPosition pos;
    ScreenAnchor anchor;
  } cases[] = {
      {AdPosition::Top, ScreenAnchor::TopCenter},
      {AdPosition::Bottom, ScreenAnchor::BottomCenter},
      {AdPosition::TopLeft, ScreenAnchor::TopLeft},
      {AdPosition::TopRight, ScreenAnchor::TopRight},
      {AdPosition::BottomLeft, ScreenAnchor::BottomLeft},
      {AdPosition::BottomRight, ScreenAnchor::BottomRight},
      {AdPosition::Center, ScreenAnchor::Center},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.anchor));
    dl::Engine e;
    auto& a = AdNetworkA::Get(e);
    auto b = a.NewBannerView("unit-b", AdSize{300, 250}, c.pos);
    b->LoadAd(Request());
    ASSERT_EQ(a.Banners().size(), 1u);
    EXPECT_FALSE(a.Banners()[0].onScreen()) << "not before it loaded";
    dltest::RunFor(e, 1.1);
    BannerModel m = a.Banners()[0];
    EXPECT_TRUE(m.onScreen());
    EXPECT_EQ(m.anchor, c.anchor);
    EXPECT_EQ(m.size.width, 300);
    EXPECT_EQ(m.size.height, 250);
  }
}

// Visibility and loading are separate states: a Hide made during the load survives it, and a later
// Hide leaves `loaded` set. Show, Hide and Destroy take effect at once, with no tick between call
// and check. After Destroy the handle still exists, but Show on it does nothing.
TEST_F(AdNetworkATest, BannerShowHideDestroy) {
  auto b = sdk().NewBannerView("unit-b", AdSize{320, 50}, AdPosition::Bottom);
  b->LoadAd(Request());
  b->Hide();
  Seconds(1.1);
  EXPECT_FALSE(sdk().Banners()[0].onScreen()) << "hidden before it loaded stays hidden";
  b->Show();
  EXPECT_TRUE(sdk().Banners()[0].onScreen());
  b->Hide();
  EXPECT_FALSE(sdk().Banners()[0].onScreen());
  EXPECT_TRUE(sdk().Banners()[0].loaded);
  b->Destroy();
  EXPECT_TRUE(sdk().Banners().empty());
  b->Show();
  EXPECT_FALSE(b->visible());
}

// 3 s is well past the 1 s load. The banner stays in the list without ever having content, so an
// explicit Show cannot bring it on screen.
TEST_F(AdNetworkATest, BannerWithoutFillNeverAppears) {
  sdk().settings().admob.banner.fill = false;
  auto b = sdk().NewBannerView("unit-b", AdSize{320, 50}, AdPosition::Bottom);
  b->LoadAd(Request());
  Seconds(3.0);
  b->Show();
  EXPECT_FALSE(sdk().Banners()[0].onScreen());
}

TEST_F(AdNetworkATest, EveryCallIsTraced) {
  auto ad = sdk().NewInterstitialAd("unit-i");
  ad->LoadAd(Request());
  // Called before any tick so that the trace records "false"; the wait that completes the load
  // comes after.
  ad->IsLoaded();
  Seconds(1.1);
  ad->Show();
  EXPECT_TRUE(dl::Log::Contains("adsdk A: new InterstitialAd#"));
  EXPECT_TRUE(dl::Log::Contains("adsdk A: AdRequest.Builder().Build()"));
  EXPECT_TRUE(dl::Log::Contains(".LoadAd(request)"));
  EXPECT_TRUE(dl::Log::Contains(".IsLoaded() -> false"));
  EXPECT_TRUE(dl::Log::Contains("event OnAdLoaded"));
  EXPECT_TRUE(dl::Log::Contains(".Show()"));
}

// Needs no engine. At scale 2 the 300x50 banner is 600x100 pixels on a 1280x720 screen.
// Right-aligned x is 1280 - 600 = 680 and centred x is 680 / 2 = 340; bottom y is 720 - 100 = 620
// and centred y is 310.
TEST(AdLayout, BannerRects) {
  const struct {
    ScreenAnchor anchor;
    float x, y;
  } cases[] = {
      {ScreenAnchor::TopLeft, 0, 0},         {ScreenAnchor::TopCenter, 340, 0},
      {ScreenAnchor::TopRight, 680, 0},      {ScreenAnchor::Center, 340, 310},
      {ScreenAnchor::BottomLeft, 0, 620},    {ScreenAnchor::BottomCenter, 340, 620},
      {ScreenAnchor::BottomRight, 680, 620},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.anchor));
    AdRect r = LayoutBanner(c.anchor, AdSize{300, 50}, 1280, 720, 2.0f);
    EXPECT_FLOAT_EQ(r.w, 600);
    EXPECT_FLOAT_EQ(r.h, 100);
    EXPECT_FLOAT_EQ(r.x, c.x);
    EXPECT_FLOAT_EQ(r.y, c.y);
  }
}

}  // namespace

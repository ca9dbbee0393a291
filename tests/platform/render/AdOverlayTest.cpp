/*
 * Renders ads into an offscreen image and compares its pixels with the rectangles that the layout
 * functions predict. The fixture tests build ad models by hand and pass them to Draw, then count
 * or sample colours in the image it returns. Hit tests for the close and action buttons are
 * checked against the same rectangles, so drawing, layout and clicking have to agree. One test
 * goes the longer way, from a banner requested through the ad SDK to a frame drawn by the shared
 * renderer. A current GL context is needed before anything is drawn.
 */
#include <gtest/gtest.h>

#include "GlTestEnv.h"
#include "platform/ads/AdNetworkA.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/AdOverlayLayout.h"
#include "platform/render/AdOverlayRenderer.h"
#include "platform/render/Painter2D.h"

namespace dl {
namespace {

using ads::AdKind;
using ads::AdNetworkId;
using ads::ScreenAnchor;
using testing::Near;
using testing::PixelAt;
using testing::SharedGl;

// The alpha in these colours plays no part, since Near compares red, green and blue only.
const glm::ivec4 kCardWhite{255, 255, 255, 255};
const glm::ivec4 kBadge{0xFB, 0xBC, 0x04, 255};
// Must match the 1280 by 720 used in Draw, because rectangles laid out for this size are looked up
// in that image.
const glm::vec2 kScreen{1280, 720};

// Draws ad models straight through the overlay renderer onto a black frame.
class AdOverlay : public ::testing::Test {
 protected:
  // The GL check comes first because it makes the shared context current, which the painter's
  // set-up relies on. If it skips or fails, it returns from SetUp and the test body does not run.
  void SetUp() override {
    DL_REQUIRE_GL();
    Log::SetEcho(false);
    std::string err;
    ASSERT_TRUE(painter.Init(&err)) << err;
  }
  // Clears the target on every call, so a test that draws several models in a loop does not see
  // pixels of the one before. The black background is also what the full-screen test compares
  // against.
  PixelImage Draw(const ads::AdScreenModel& m) {
    target.Ensure(1280, 720);
    target.Bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    painter.Begin({1280, 720});
    overlay.Render(m, {1280, 720});
    painter.End();
    return target.ReadPixels();
  }
  // Counts pixels within 3 of the colour per channel, either in the rectangle or outside it. Right
  // and bottom edges are exclusive: x = 10 with w = 5 covers 10 to 14. An empty rectangle contains
  // no pixel, so passing {0, 0, 0, 0} with inside false counts over the whole image.
  static int Count(const PixelImage& img, glm::ivec4 colour, ads::AdRect r, bool inside) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        if (in == inside && Near(PixelAt(img, x, y), colour, 3)) ++n;
      }
    return n;
  }

  // Has to stay above overlay: members are initialised in the order they are declared, and overlay
  // is constructed from painter.
  Painter2D painter;
  AdOverlayRenderer overlay{painter};
  Framebuffer target;
};

// Gives a banner that is ready to show, loaded and visible, so a test can switch off just the flag
// it is about. The unit name reappears in the answers expected from AdButtonAt.
ads::BannerModel Banner(ScreenAnchor a, int w, int h, AdNetworkId net = AdNetworkId::A) {
  ads::BannerModel b;
  b.network = net;
  b.unit = "test-unit";
  b.size = {w, h};
  b.anchor = a;
  b.loaded = true;
  b.visible = true;
  return b;
}

TEST_F(AdOverlay, BannersSitAtTheirSixPositionsAndLargeBannersAtTheirCorners) {
  struct Case {
    ScreenAnchor anchor;
    int w, h;
  };
  const Case cases[] = {
      {ScreenAnchor::BottomCenter, 320, 50}, {ScreenAnchor::BottomLeft, 320, 50},
      {ScreenAnchor::BottomRight, 320, 50},  {ScreenAnchor::TopCenter, 320, 50},
      {ScreenAnchor::TopLeft, 320, 50},      {ScreenAnchor::TopRight, 320, 50},
      {ScreenAnchor::TopLeft, 300, 250},     {ScreenAnchor::TopRight, 300, 250},
      {ScreenAnchor::BottomLeft, 300, 250},  {ScreenAnchor::BottomRight, 300, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ads::ToString(c.anchor)) + " " + std::to_string(c.w) + "x" +
                 std::to_string(c.h));
    ads::AdScreenModel m;
    m.banners.push_back(Banner(c.anchor, c.w, c.h));
    const PixelImage img = Draw(m);
    // The scale from AdPixelsPerUnit turns the banner's nominal size into screen pixels, so r can
    // be compared directly with image coordinates.
    const ads::AdRect r = ads::BannerRect(m.banners[0], kScreen.x, kScreen.y, AdPixelsPerUnit(kScreen));
    // The card fills most of its rectangle and nothing white lies outside it.
    EXPECT_GT(Count(img, kCardWhite, r, true), r.w * r.h * 0.35f);
    EXPECT_EQ(Count(img, kCardWhite, r, false), 0);
    // Marked as a test ad.
    EXPECT_GT(Count(img, kBadge, r, true), 20);
    // The corner anchors occur with both sizes, so one shared prefix would let the large banner's
    // picture overwrite the small one's.
    if (c.w == 320)
      testing::MaybeKeep(img, std::string("banner_") + ads::ToString(c.anchor));
    else
      testing::MaybeKeep(img, std::string("bigbanner_") + ads::ToString(c.anchor));
  }
}

TEST_F(AdOverlay, HiddenOrUnloadedBannersAreNotDrawn) {
  // Each banner fails one condition only: the first is loaded but not visible, the second visible
  // but not loaded. Neither flag may be enough by itself.
  ads::AdScreenModel m;
  m.banners.push_back(Banner(ScreenAnchor::BottomCenter, 320, 50));
  m.banners[0].visible = false;
  m.banners.push_back(Banner(ScreenAnchor::TopCenter, 320, 50, AdNetworkId::B));
  m.banners[1].loaded = false;
  const PixelImage img = Draw(m);
  EXPECT_EQ(Count(img, kCardWhite, {0, 0, 0, 0}, false), 0);
}

// Derives the remaining time and the ended flag from the two times: 6 of 15 seconds leaves 9 and
// is not ended, while 6 of 5 leaves 0, not -1, and is ended. Whether the ad can be closed is
// passed in separately, so a rewarded ad can be closable while its video still runs.
ads::FullscreenAdModel Fullscreen(AdKind kind, double elapsed, double duration, bool closable) {
  ads::FullscreenAdModel ad;
  ad.kind = kind;
  ad.network = AdNetworkId::B;
  ad.unit = kind == AdKind::Rewarded ? "rewardedVideo" : "video";
  ad.elapsed = elapsed;
  ad.duration = duration;
  ad.remaining = std::max(0.0, duration - elapsed);
  ad.videoEnded = elapsed >= duration;
  ad.closable = closable;
  return ad;
}

TEST_F(AdOverlay, FullScreenAdsCoverTheGameAndOfferTheirButtonsWhenClosable) {
  struct Case {
    const char* name;
    ads::FullscreenAdModel ad;
  };
  const Case cases[] = {
      {"interstitial, close not offered yet", Fullscreen(AdKind::Interstitial, 1, 5, false)},
      {"interstitial, closable", Fullscreen(AdKind::Interstitial, 6, 5, true)},
      {"rewarded, playing", Fullscreen(AdKind::Rewarded, 2, 15, false)},
      {"rewarded, skippable", Fullscreen(AdKind::Rewarded, 6, 15, true)},
      {"rewarded, ended", Fullscreen(AdKind::Rewarded, 15, 15, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads::AdScreenModel m;
    m.fullscreen.push_back(c.ad);
    const PixelImage img = Draw(m);
    // The distance from the start of the array is the row's index, 0 to 4. This works only because
    // c is a reference into cases and not a copy.
    testing::MaybeKeep(img, std::string("fullscreen_") + std::to_string(&c - cases));
    // Covered from corner to corner: not the black game frame.
    for (glm::ivec2 p : {glm::ivec2(2, 2), glm::ivec2(1277, 2), glm::ivec2(2, 700), glm::ivec2(1277, 700)})
      EXPECT_FALSE(Near(PixelAt(img, p.x, p.y), {0, 0, 0, 255}, 2)) << p.x << "," << p.y;
    EXPECT_GT(Count(img, kBadge, {0, 0, 0, 0}, false), 200);  // "Test ad"
    // The button's rectangle has light strokes (a label or a cross) only when it is offered.
    const ads::AdRect b = LayoutFullscreenAd(c.ad, kScreen).closeButton;
    // The layout gives a button rectangle even for an ad that cannot be closed yet, so the same
    // area can be checked for being empty. The inset of 4 pixels keeps the rectangle's edge out of
    // the count.
    int light = 0;
    for (int y = static_cast<int>(b.y) + 4; y < b.y + b.h - 4; ++y)
      for (int x = static_cast<int>(b.x) + 4; x < b.x + b.w - 4; ++x)
        if (PixelAt(img, x, y).r > 200 && PixelAt(img, x, y).g > 200) ++light;
    if (c.ad.closable)
      EXPECT_GT(light, 20);
    else
      EXPECT_EQ(light, 0);
    // The centre of the button counts as a hit only while closing is offered; a point 30 pixels
    // left of and below the rectangle misses in either state.
    EXPECT_EQ(HitsAdCloseButton(m, {b.x + b.w / 2, b.y + b.h / 2}, kScreen), c.ad.closable);
    EXPECT_FALSE(HitsAdCloseButton(m, {b.x - 30, b.y + b.h + 30}, kScreen));
  }
}

TEST_F(AdOverlay, RewardedCountdownShowsTheSecondsLeft) {
  // The countdown badge changes as the video plays; compare two moments.
  ads::AdScreenModel a, b;
  a.fullscreen.push_back(Fullscreen(AdKind::Rewarded, 1.5, 15, false));  // 14 s left
  b.fullscreen.push_back(Fullscreen(AdKind::Rewarded, 9.5, 15, false));  // 6 s left
  const PixelImage ia = Draw(a);
  const PixelImage ib = Draw(b);
  // One rectangle serves both images, since the two ads differ only in their times. Limiting the
  // comparison to it keeps changes elsewhere, such as in the video, from passing the test.
  const ads::AdRect r = LayoutFullscreenAd(a.fullscreen[0], kScreen).countdown;
  int differ = 0;
  for (int y = static_cast<int>(r.y); y < r.y + r.h; ++y)
    for (int x = static_cast<int>(r.x); x < r.x + r.w; ++x)
      if (!Near(PixelAt(ia, x, y), PixelAt(ib, x, y), 10)) ++differ;
  EXPECT_GT(differ, 30);
}

TEST(AdOverlayEndToEnd, ABannerLoadedThroughTheSdkIsDrawn) {
  // There is no fixture here, so the GL check that SetUp makes for the other tests is made in the
  // body.
  DL_REQUIRE_GL();
  Log::SetEcho(false);
  Engine e;
  auto& sdk = ads::AdNetworkA::Get(e);
  auto banner = sdk.NewBannerView("ca-app-pub-3940256099942544/6300978111", {320, 50}, ads::AdPosition::Top);
  banner->LoadAd(ads::AdRequest::Builder().Build());
  // Loading finishes over simulated time, so the engine is ticked until the banner is ready. The
  // limit of 180 steps of 1/60 second, 3 seconds in all, stops a load that never completes from
  // hanging the test.
  for (int i = 0; i < 180 && !banner->loaded(); ++i) e.Tick(1.0f / 60);
  ASSERT_TRUE(banner->loaded());
  const PixelImage img = SharedGl().renderer->RenderToImage(e, {1280, 720});
  // The banner was requested at the SDK's Top position, which must come out as the top centre
  // anchor used for this prediction.
  const ads::AdRect r =
      ads::LayoutBanner(ScreenAnchor::TopCenter, {320, 50}, 1280, 720, AdPixelsPerUnit(kScreen));
  EXPECT_TRUE(
      Near(PixelAt(img, static_cast<int>(r.x + r.w * 0.5f), static_cast<int>(r.y + r.h - 4)), kCardWhite, 3));
  // The point that was white must change once the banner is hidden, which shows that the white
  // came from its card and not from the scene behind it.
  banner->Hide();
  e.Tick(1.0f / 60);
  const PixelImage hidden = SharedGl().renderer->RenderToImage(e, {1280, 720});
  EXPECT_FALSE(Near(PixelAt(hidden, static_cast<int>(r.x + r.w * 0.5f), static_cast<int>(r.y + r.h - 4)),
                    kCardWhite, 3));
}

}  // namespace
}  // namespace dl

namespace dl {
namespace {

// A click counts on a test ad's own button where it is drawn, and nowhere else.
TEST_F(AdOverlay, AdButtonsAreWhereTheyAreDrawn) {
  // Banner uses network A unless told otherwise and Fullscreen sets network B, so both accents
  // occur among the cases.
  const glm::ivec4 accentA{0x1A, 0x73, 0xE8, 255}, accentB{0x0F, 0x8B, 0x8D, 255};
  struct Case {
    const char* what;
    ads::AdScreenModel model;
    const char* says;  // start of AdButtonAt's answer on the button
  };
  ads::AdScreenModel strip, large, interstitial;
  strip.banners.push_back(Banner(ScreenAnchor::BottomCenter, 320, 50));
  large.banners.push_back(Banner(ScreenAnchor::TopLeft, 300, 250));
  interstitial.fullscreen.push_back(Fullscreen(AdKind::Interstitial, 6, 5, true));
  const Case cases[] = {{"banner", strip, "banner test-unit"},
                        {"large banner", large, "banner test-unit"},
                        {"interstitial", interstitial, "interstitial"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelImage img = Draw(c.model);
    const ads::AdRect r = c.model.fullscreen.empty()
                              ? BannerButtonRect(c.model.banners[0], kScreen)
                              : LayoutFullscreenAd(c.model.fullscreen[0], kScreen).action;
    // An empty rectangle would make the sample and hit points below meaningless, so the test stops
    // here.
    ASSERT_GT(r.w, 4.0f);
    // The middle row of the button, away from its label: the network's colour.
    const glm::ivec4 px = PixelAt(img, static_cast<int>(r.x + r.w * 0.06f), static_cast<int>(r.y + r.h / 2));
    const bool b = !c.model.fullscreen.empty() && c.model.fullscreen[0].network == AdNetworkId::B;
    // The wide tolerance of 40 still tells the networks apart through blue, 232 against 141. Red
    // and green differ by only 11 and 24 and could not do it.
    EXPECT_TRUE(Near(px, b ? accentB : accentA, 40)) << px.r << "," << px.g << "," << px.b;
    EXPECT_EQ(AdButtonAt(c.model, {r.x + r.w / 2, r.y + r.h / 2}, kScreen).rfind(c.says, 0), 0u);
    // A miss is reported as an empty string, here for a point 10 pixels above and to the left of
    // the button's corner.
    EXPECT_EQ(AdButtonAt(c.model, {r.x - 10, r.y - 10}, kScreen), "") << "beside the button";
  }
  // With no ads in the model, even the middle of the screen belongs to no button.
  EXPECT_EQ(AdButtonAt({}, {640, 360}, kScreen), "");
}

}  // namespace
}  // namespace dl

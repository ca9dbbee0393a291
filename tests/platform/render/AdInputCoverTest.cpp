// The points where the ads take the pointer are the rectangles they are drawn in.
#include <gtest/gtest.h>

#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/AdInputCover.h"
#include "platform/render/AdOverlayLayout.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// The banner is marked as loaded in every case, so the visible flag alone decides whether it
// should take the pointer.
ads::BannerModel Banner(ads::ScreenAnchor anchor, bool visible = true) {
  ads::BannerModel b;
  b.anchor = anchor;
  b.size = {320, 50};
  b.loaded = true;
  b.visible = visible;
  return b;
}

TEST(AdInputCover, BannersTakeTheirDrawnRectangleAndAFullScreenAdTakesAll) {
  const glm::vec2 screen{1280, 720};
  ads::AdScreenModel m;
  m.banners = {Banner(ads::ScreenAnchor::BottomCenter), Banner(ads::ScreenAnchor::TopLeft, false)};
  const ads::AdRect r = ads::BannerRect(m.banners[0], screen.x, screen.y, AdPixelsPerUnit(screen));
  // The points are offsets from the computed rectangle and follow it if the layout changes: its
  // middle and one unit inside the corner are covered, two units beyond the left or top edge are
  // not.
  const struct {
    glm::vec2 p;
    bool covered;
  } points[] = {
      {{r.x + r.w / 2, r.y + r.h / 2}, true}, {{r.x + 1, r.y + 1}, true}, {{r.x - 2, r.y + r.h / 2}, false},
      {{r.x + r.w / 2, r.y - 2}, false},      {{10, 10}, false},  // where the hidden banner would be
  };
  for (const auto& pt : points)
    EXPECT_EQ(AdCoversPoint(m, pt.p, screen), pt.covered) << pt.p.x << "," << pt.p.y;

  // The point tested next, {10, 10}, was uncovered a moment ago, so only the added ad can account
  // for the change.
  m.fullscreen.push_back({});
  EXPECT_TRUE(AdCoversPoint(m, {10, 10}, screen));
}

// The UI asks the networks what is on screen at the moment of the press.
TEST(AdInputCover, TheUiSeesTheBannersOfTheNetworks) {
  Log::SetEcho(false);
  Engine engine;
  UiSystem& ui = engine.GetSystem<UiSystem>();
  ui.SetScreenSize({1280, 720});
  // Connects the ads to the UI's overlay query, so it has to come before the first OverlayAt.
  RouteAdPointerInput(engine);
  const ads::AdRect r =
      LayoutBanner(ads::ScreenAnchor::BottomCenter, {320, 50}, 1280, 720, AdPixelsPerUnit({1280, 720}));
  const glm::vec2 middle{r.x + r.w / 2, r.y + r.h / 2};
  EXPECT_FALSE(ui.OverlayAt(middle)) << "no ad on screen yet";
  auto banner = ads::AdNetworkA::Get(engine).NewBannerView("unit", {320, 50}, ads::AdPosition::Bottom);
  banner->LoadAd(ads::AdRequest::Builder().Build());
  // Loading advances with engine ticks; 120 ticks of 1/60 s give it two seconds.
  for (int i = 0; i < 120; ++i) engine.Tick(1.0f / 60);
  banner->Show();
  EXPECT_TRUE(ui.OverlayAt(middle));
  EXPECT_FALSE(ui.OverlayAt({middle.x, r.y - 5}));
  // No tick runs between Show or Hide and the query that follows, so an answer remembered from the
  // last frame would fail here.
  banner->Hide();
  EXPECT_FALSE(ui.OverlayAt(middle));
}

}  // namespace
}  // namespace dl

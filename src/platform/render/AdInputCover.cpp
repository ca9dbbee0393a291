/*
 * Decides whether a pointer position belongs to an ad and installs that test in the UI. The
 * installed test asks for the shown ads and the screen size on each call, so it follows ads coming
 * and going and window resizes.
 */
#include "platform/render/AdInputCover.h"

#include "platform/engine/Engine.h"
#include "platform/render/AdOverlayLayout.h"
#include "platform/ui/UiSystem.h"

namespace dl {

bool AdCoversPoint(const ads::AdScreenModel& model, glm::vec2 p, glm::vec2 screen) {
  if (model.covered()) return true;
  for (const ads::BannerModel& b : model.banners) {
    if (!b.onScreen()) continue;
    const ads::AdRect r = BannerScreenRect(b, screen);
    if (p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h) return true;
  }
  return false;
}

void RouteAdPointerInput(Engine& engine) {
  UiSystem& ui = engine.GetSystem<UiSystem>();
  // The UI lives in the engine, so the engine outlives this test.
  ui.SetOverlayHitTest("an ad", [&engine, &ui](glm::vec2 p) {
    return AdCoversPoint(ads::ShownAds(engine), p, ui.screenSize());
  });
}

}  // namespace dl

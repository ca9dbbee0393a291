/*
 * Computes, in window pixels, where ads and their buttons go, and tests points against those
 * rectangles. Nothing is stored: each hit test lays the ad out again from the model and screen
 * size it is given, so callers must pass the same size that was used for drawing. The last
 * full-screen ad in the model counts as the top one.
 */
#include "platform/render/AdOverlayLayout.h"

#include <algorithm>

namespace dl {

float AdPixelsPerUnit(glm::vec2 screen) {
  return std::min(screen.x / 1280.0f, screen.y / 720.0f);
}

ads::AdRect BannerScreenRect(const ads::BannerModel& banner, glm::vec2 screen) {
  return ads::BannerRect(banner, screen.x, screen.y, AdPixelsPerUnit(screen));
}

ads::AdRect BannerButtonRect(const ads::BannerModel& banner, glm::vec2 screen) {
  const ads::AdRect r = BannerScreenRect(banner, screen);
  // The shape picks the layout. A 300x250 banner is tall (250 > 150) and gets a 270x30 button, 15
  // from the sides and bottom. A 320x50 strip gets one 70.4 wide and 25 high, 7 from the right
  // edge.
  if (r.h > r.w * 0.5f) {  // a medium rectangle: a full-width button at the bottom
    const float pad = r.w * 0.05f;
    return {r.x + pad, r.y + r.h - pad - r.h * 0.12f, r.w - 2 * pad, r.h * 0.12f};
  }
  const float pad = r.h * 0.14f, cta = std::min(r.w * 0.22f, r.h * 1.6f);
  return {r.x + r.w - pad - cta, r.y + r.h * 0.25f, cta, r.h * 0.5f};
}

FullscreenAdLayout LayoutFullscreenAd(const ads::FullscreenAdModel& ad, glm::vec2 screen) {
  FullscreenAdLayout l;
  // The scale stops at 0.5 so buttons stay large enough to hit: at 320x200 the close button is 28
  // pixels wide, not 14.
  const float u = std::max(0.5f, std::min(screen.x / 1280.0f, screen.y / 720.0f));
  const float margin = 20 * u;
  if (ad.kind == ads::AdKind::Rewarded && !ad.videoEnded) {
    // Skip sits bottom right, away from where a player taps to dismiss a panel.
    l.closeButton = {screen.x - margin - 150 * u, screen.y - margin - 96 * u, 150 * u, 56 * u};
  } else {
    const float s = 56 * u;
    l.closeButton = {screen.x - margin - s, margin, s, s};
  }
  l.countdown = {screen.x - margin - 64 * u, margin, 64 * u, 64 * u};
  // Fits a 16:9 area by width or by 82% of the height-limited width, whichever is smaller. At
  // 1280x720 that is min(1240, 991) = 991 wide and about 558 high.
  const float cw = std::min(screen.x - 2 * margin, (screen.y - 2 * margin) * 16.0f / 9.0f * 0.82f);
  const float ch = cw * 9.0f / 16.0f;
  l.content = {(screen.x - cw) * 0.5f, (screen.y - ch) * 0.5f - 10 * u, cw, ch};
  l.progress = {0, screen.y - 8 * u, screen.x, 8 * u};
  if (ad.kind != ads::AdKind::Rewarded) {
    const float picBottom = l.content.y + ch * 0.62f;
    l.action = {l.content.x + cw - 24 * u - cw * 0.25f, picBottom + 24 * u, cw * 0.25f, 60 * u};
  }
  return l;
}

namespace {
// Edges count as inside. The size test stops an empty rectangle from matching a point on its
// corner.
bool Inside(const ads::AdRect& r, glm::vec2 p) {
  return r.w > 0 && r.h > 0 && p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h;
}
const char* Network(ads::AdNetworkId n) {
  return n == ads::AdNetworkId::A ? "Network A" : "Network B";
}
}  // namespace

std::string AdButtonAt(const ads::AdScreenModel& model, glm::vec2 p, glm::vec2 screen) {
  // A full-screen ad takes every click, so a miss on its button returns empty without trying the
  // banners beneath.
  if (!model.fullscreen.empty()) {
    const ads::FullscreenAdModel& top = model.fullscreen.back();
    if (Inside(LayoutFullscreenAd(top, screen).action, p))
      return std::string(ads::ToString(top.kind)) + " " + top.unit + " (" + Network(top.network) + ")";
    return {};
  }
  // The last banner drawn is on top.
  for (auto it = model.banners.rbegin(); it != model.banners.rend(); ++it)
    if (it->onScreen() && Inside(BannerButtonRect(*it, screen), p))
      return "banner " + it->unit + " (" + Network(it->network) + ")";
  return {};
}

bool HitsAdCloseButton(const ads::AdScreenModel& model, glm::vec2 p, glm::vec2 screen) {
  if (model.fullscreen.empty()) return false;
  const ads::FullscreenAdModel& top = model.fullscreen.back();
  // The layout gives a close button even when closing is not offered yet, so this must be checked
  // separately.
  if (!top.closable) return false;
  const ads::AdRect r = LayoutFullscreenAd(top, screen).closeButton;
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h;
}

}  // namespace dl

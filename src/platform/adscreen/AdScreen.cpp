/*
 * Works out where banners sit in pixels, names the ad enums as text, and passes queries and close
 * presses from the engine to its AdScreen system. The engine functions look that system up on each
 * call and keep nothing, so an engine without one shows no ads and refuses a close press.
 * BannerRect only unpacks a model for LayoutBanner, so the two agree on a banner's place.
 */
#include "platform/adscreen/AdScreen.h"

#include "platform/engine/Engine.h"

namespace dl::ads {

AdRect LayoutBanner(ScreenAnchor anchor, AdSize size, float screenW, float screenH, float pixelsPerUnit) {
  AdRect r;
  r.w = static_cast<float>(size.width) * pixelsPerUnit;
  r.h = static_cast<float>(size.height) * pixelsPerUnit;
  // A 320x50 banner at 2 pixels per unit is 640x100; on a 1080x1920 screen BottomCenter puts it at
  // x 220, y 1820. A banner wider than the screen gets a negative x when centred or right-aligned.
  const float left = 0.0f, centreX = (screenW - r.w) * 0.5f, right = screenW - r.w;
  const float top = 0.0f, centreY = (screenH - r.h) * 0.5f, bottom = screenH - r.h;
  switch (anchor) {
    case ScreenAnchor::TopLeft:
      r.x = left, r.y = top;
      break;
    case ScreenAnchor::TopCenter:
      r.x = centreX, r.y = top;
      break;
    case ScreenAnchor::TopRight:
      r.x = right, r.y = top;
      break;
    case ScreenAnchor::Center:
      r.x = centreX, r.y = centreY;
      break;
    case ScreenAnchor::BottomLeft:
      r.x = left, r.y = bottom;
      break;
    case ScreenAnchor::BottomCenter:
      r.x = centreX, r.y = bottom;
      break;
    case ScreenAnchor::BottomRight:
      r.x = right, r.y = bottom;
      break;
  }
  return r;
}

const char* ToString(AdNetworkId n) {
  return n == AdNetworkId::A ? "A" : "B";
}

const char* ToString(AdKind k) {
  switch (k) {
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      return "rewarded";
    case AdKind::Banner:
      return "banner";
  }
  return "?";
}

const char* ToString(ScreenAnchor a) {
  switch (a) {
    case ScreenAnchor::TopLeft:
      return "top-left";
    case ScreenAnchor::TopCenter:
      return "top-centre";
    case ScreenAnchor::TopRight:
      return "top-right";
    case ScreenAnchor::Center:
      return "centre";
    case ScreenAnchor::BottomLeft:
      return "bottom-left";
    case ScreenAnchor::BottomCenter:
      return "bottom-centre";
    case ScreenAnchor::BottomRight:
      return "bottom-right";
  }
  return "?";
}

AdRect BannerRect(const BannerModel& banner, float screenW, float screenH, float pixelsPerUnit) {
  return LayoutBanner(banner.anchor, banner.size, screenW, screenH, pixelsPerUnit);
}

AdScreenModel ShownAds(Engine& engine) {
  AdScreen* screen = engine.FindSystem<AdScreen>();
  return screen ? screen->Query() : AdScreenModel{};
}

bool PressShownAdClose(Engine& engine) {
  AdScreen* screen = engine.FindSystem<AdScreen>();
  if (!screen || !screen->PressClose()) return false;
  // Told only once the press took, so a refused press goes unreported.
  if (screen->onViewerClose) screen->onViewerClose();
  return true;
}

}  // namespace dl::ads

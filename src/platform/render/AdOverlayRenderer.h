#pragma once
// Draws what the simulated ad SDKs have on screen, over the game and its UI: banners at their
// anchors, full-screen interstitials with a close button, rewarded videos with a countdown and
// a skip button. Every ad is marked "Test ad". Reads only ads::ShownAds.
#include <glm/glm.hpp>

#include "platform/adscreen/AdScreen.h"

namespace dl {

class Engine;
class Painter2D;

class AdOverlayRenderer {
 public:
  explicit AdOverlayRenderer(Painter2D& painter) : painter_(painter) {}

  void Render(Engine& engine, glm::ivec2 target);
  void Render(const ads::AdScreenModel& model, glm::ivec2 target);

 private:
  void DrawBanner(const ads::BannerModel& b, glm::vec2 screen);
  void DrawFullscreen(const ads::FullscreenAdModel& ad, glm::vec2 screen);
  void TestAdBadge(glm::vec2 topLeft, float height);
  Painter2D& painter_;
};

}  // namespace dl

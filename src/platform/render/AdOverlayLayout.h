#pragma once
// Where the simulated ad networks' overlays go on a screen of a given pixel size: banners,
// and the buttons of full-screen ads. Shared by the overlay renderer and by the app, which
// turns a click on a close or skip button into ads::PressShownAdClose. No GL.
#include <string>

#include <glm/glm.hpp>

#include "platform/adscreen/AdScreen.h"

namespace dl {

// Pixels per ad size unit: ad sizes are in the menus' reference units (a 1280 x 720 layout),
// scaled like the menus by the smaller of the window's width and height ratios, so an ad
// anchored to a window edge keeps clear of the menu layout at any window shape.
float AdPixelsPerUnit(glm::vec2 screen);
// Where a banner shows on a window of `screen` pixels.
ads::AdRect BannerScreenRect(const ads::BannerModel& banner, glm::vec2 screen);

// The call-to-action button drawn on a banner ("OPEN" on a strip, "INSTALL" on a large one).
ads::AdRect BannerButtonRect(const ads::BannerModel& banner, glm::vec2 screen);

struct FullscreenAdLayout {
  ads::AdRect closeButton;  // the close (or, during a rewarded video, skip) button
  ads::AdRect action;       // an interstitial's "LEARN MORE" button (empty for rewarded videos)
  ads::AdRect countdown;    // the seconds-left badge
  ads::AdRect content;      // the ad's picture or video area
  ads::AdRect progress;     // rewarded videos: the played-so-far bar
};

FullscreenAdLayout LayoutFullscreenAd(const ads::FullscreenAdModel& ad, glm::vec2 screen);

// True when `point` (window pixels, y down) is on the close/skip button of the top full-screen
// ad and that button is offered now.
bool HitsAdCloseButton(const ads::AdScreenModel& model, glm::vec2 point, glm::vec2 screen);

// When `point` is on a test ad's own button (a banner's, or the top full-screen ad's), what was
// clicked, for the log: "banner sim-unit/... (Network A)"; empty otherwise. A test ad opens
// nothing.
std::string AdButtonAt(const ads::AdScreenModel& model, glm::vec2 point, glm::vec2 screen);

}  // namespace dl

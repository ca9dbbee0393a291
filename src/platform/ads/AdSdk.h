#pragma once
// The face of the two simulated ad SDKs for the app and the renderer: apply behaviour settings,
// read what the SDKs have on screen, and press the close button of a full-screen ad. The
// renderer draws from AdScreenModel (marked "Test ad"); it never reaches into the simulators.
#include <string>
#include <vector>

#include "platform/ads/AdSimSettings.h"
#include "platform/ads/AdTypes.h"

namespace dl {
class Engine;
}

namespace dl::ads {

struct AdScreenModel {
  std::vector<BannerModel> banners;                     // both networks; draw those onScreen()
  std::vector<FullscreenAdModel> fullscreen;            // both networks, the last one on top
  bool covered() const { return !fullscreen.empty(); }  // a full-screen ad hides the game
};

// Sets both networks' behaviour (e.g. from LoadAdSimSettings on data/ad_networks.json).
void ConfigureAdSdks(Engine& engine, const AdSimSettings& settings);

// What the SDKs show now. Networks the game never used report nothing.
AdScreenModel QueryAdScreen(Engine& engine);
// Where a banner goes on a screen of the given pixel size.
AdRect BannerRect(const BannerModel& banner, float screenW, float screenH, float pixelsPerUnit = 1.0f);

// The viewer presses the close (or skip) button of the top full-screen ad. Returns false when
// no ad shows or its button is not offered yet. Backs the "ad-close" script command.
bool PressAdClose(Engine& engine);

// Offers the "ad-close" command to every input script (once; each network does it when it
// starts, so a program that shows ads can close them from a script).
void OfferAdScriptCommands();

}  // namespace dl::ads

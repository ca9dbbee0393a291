#pragma once
// The face of the two simulated ad SDKs for the app: apply behaviour settings, read what the SDKs
// have on screen, and press the close button of a full-screen ad. The renderer and the window
// see the same through the engine's AdScreen (platform/adscreen), which the networks fill in
// when they start; they never reach into the simulators.
#include <string>
#include <vector>

#include "platform/ads/AdSimSettings.h"
#include "platform/ads/AdTypes.h"

namespace dl {
class Engine;
}

namespace dl::ads {

// Sets both networks' behaviour (e.g. from LoadAdSimSettings on data/ad_networks.json).
void ConfigureAdSdks(Engine& engine, const AdSimSettings& settings);

// What the SDKs show now. Networks the game never used report nothing.
AdScreenModel QueryAdScreen(Engine& engine);
// QueryAdScreen(engine).covered(), asked every frame, without building the whole model.
bool AdScreenCovered(Engine& engine);

// The viewer presses the close (or skip) button of the top full-screen ad. Returns false when
// no ad shows or its button is not offered yet. Backs the "ad-close" script command.
bool PressAdClose(Engine& engine);

// Offers the "ad-close" command to every input script (once; each network does it when it
// starts, so a program that shows ads can close them from a script).
void OfferAdScriptCommands();

// Plugs the SDKs into the engine's AdScreen, so the renderer and the window see their ads (once
// per engine; each network does it when it starts).
void OfferAdScreen(Engine& engine);

// While a full-screen ad is up it takes every key, pad and pointer press of the engine's input
// (Escape, the pad's Back and the script's back close it once it offers closing). Each network
// calls it when it first serves an engine.
void RouteInputToAds(Engine& engine);

}  // namespace dl::ads

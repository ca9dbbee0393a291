#include "platform/ads/AdSdk.h"

#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdNetworkB.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/ScriptCommands.h"

namespace dl::ads {

void ConfigureAdSdks(Engine& engine, const AdSimSettings& settings) {
  AdNetworkA::Get(engine).settings() = settings;
  AdNetworkB::Get(engine).settings() = settings;
}

AdScreenModel QueryAdScreen(Engine& engine) {
  AdScreenModel m;
  AdNetworkA* a = engine.FindSystem<AdNetworkA>();
  AdNetworkB* b = engine.FindSystem<AdNetworkB>();
  if (a) {
    m.banners = a->Banners();
    m.fullscreen = a->Fullscreen();
  }
  if (b) {
    for (auto& x : b->Banners()) m.banners.push_back(std::move(x));
    for (auto& x : b->Fullscreen()) m.fullscreen.push_back(std::move(x));
  }
  return m;
}

AdRect BannerRect(const BannerModel& banner, float screenW, float screenH, float pixelsPerUnit) {
  return LayoutBanner(banner.anchor, banner.size, screenW, screenH, pixelsPerUnit);
}

bool PressAdClose(Engine& engine) {
  // Both networks may cover the game at once; QueryAdScreen lists B's last, on top.
  AdNetworkB* b = engine.FindSystem<AdNetworkB>();
  if (b && !b->Fullscreen().empty()) return b->PressClose();
  AdNetworkA* a = engine.FindSystem<AdNetworkA>();
  if (a && !a->Fullscreen().empty()) return a->PressClose();
  Log::Write("adsdk: close pressed with no ad showing");
  return false;
}

namespace {
// The player presses the close (skip) button of the full-screen ad. Waits while the button is not
// offered yet, holding back the lines after it; with no ad on screen it only says so.
ScriptStep AdClose(ScriptCall& call) {
  const AdScreenModel screen = QueryAdScreen(call.engine);
  if (!screen.covered()) {
    call.Log("ad-close: no ad is showing");
    return ScriptStep::Done;
  }
  if (!screen.fullscreen.back().closable || !PressAdClose(call.engine)) return ScriptStep::RetryNextFrame;
  call.Log("ad-close");
  return ScriptStep::Done;
}
}  // namespace

void OfferAdScriptCommands() {
  static const bool offered = [] {
    SharedScriptCommands().Register("ad-close", {0, false, "ad-close", AdClose});
    return true;
  }();
  (void)offered;
}

}  // namespace dl::ads

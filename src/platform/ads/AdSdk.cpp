#include "platform/ads/AdSdk.h"

#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdNetworkB.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/System.h"
#include "platform/input/InputSystem.h"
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

bool AdScreenCovered(Engine& engine) {
  const AdNetworkA* a = engine.FindSystem<AdNetworkA>();
  const AdNetworkB* b = engine.FindSystem<AdNetworkB>();
  return (a && a->FullscreenShowing()) || (b && b->FullscreenShowing());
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

void OfferAdScreen(Engine& engine) {
  AdScreen& screen = engine.GetSystem<AdScreen>();
  if (screen.hasSource()) return;
  Engine* e = &engine;  // the screen is one of the engine's systems: it never outlives it
  screen.SetSource({[e] { return QueryAdScreen(*e); }, [e] { return PressAdClose(*e); }});
}

namespace {
// Marks an engine whose input already goes to its ads first.
class AdInputRoute : public System {};
}  // namespace

void RouteInputToAds(Engine& engine) {
  if (engine.FindSystem<AdInputRoute>()) return;
  engine.GetSystem<AdInputRoute>();
  engine.GetSystem<InputSystem>().SetModalOverlay({
      "an ad",
      [&engine] { return AdScreenCovered(engine); },
      // The viewer's Escape or Back: it closes the ad only once the ad offers its close button.
      [&engine] {
        const AdScreenModel screen = QueryAdScreen(engine);
        if (screen.covered() && screen.fullscreen.back().closable) PressAdClose(engine);
      },
  });
}

void OfferAdScriptCommands() {
  static const bool offered = [] {
    SharedScriptCommands().Register("ad-close", {0, false, "ad-close", AdClose});
    return true;
  }();
  (void)offered;
}

}  // namespace dl::ads

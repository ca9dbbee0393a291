#pragma once
// What the ads cover the screen with, as those who draw them or take the pointer from them see it:
// the screen anchors and layout of banners, the read-only model of what is on screen, and the
// AdScreen the ad SDK fills in when a network starts. The renderer and the window draw and click
// through this alone; they never reach into the SDK. Nothing here draws.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/System.h"

namespace dl {
class Engine;
}

namespace dl::ads {

// Which simulated network an object belongs to: network A is object-based (interstitial,
// rewarded and banner objects per unit id); network B is placement-based (a game id and
// named placements).
enum class AdNetworkId { A, B };
// What an ad is. B's placements have a kind too (set in the settings).
enum class AdKind { Interstitial, Rewarded, Banner };

// Where a banner sits on the screen, as both SDKs' own position enums map onto it.
enum class ScreenAnchor { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };

struct AdSize {
  int width = 320;  // size units: density-independent points, scaled by the renderer
  int height = 50;
};

struct AdRect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, origin at the top-left of the screen
};

// Places a banner of `size` units (times `pixelsPerUnit`) against `anchor` on a screen of
// screenW x screenH pixels. Centred anchors centre on that axis.
AdRect LayoutBanner(ScreenAnchor anchor, AdSize size, float screenW, float screenH,
                    float pixelsPerUnit = 1.0f);

const char* ToString(AdNetworkId n);
const char* ToString(AdKind k);
const char* ToString(ScreenAnchor a);

// --- The model a renderer reads ----------------------------------------------------------------

// A full-screen ad (interstitial or rewarded video) that covers the game until it is closed.
struct FullscreenAdModel {
  uint64_t id = 0;
  AdNetworkId network = AdNetworkId::A;
  AdKind kind = AdKind::Interstitial;
  std::string unit;        // network A: unit id; network B: placement id
  double elapsed = 0.0;    // real seconds since it opened
  double duration = 0.0;   // how long the video plays
  double remaining = 0.0;  // countdown to the video's end (0 once it ended)
  bool videoEnded = false;
  bool closable = false;      // the close button is offered (may forfeit a reward before the end)
  bool rewardEarned = false;  // a rewarded video already paid out
};

// A banner the SDK holds, shown or not.
struct BannerModel {
  uint64_t id = 0;
  AdNetworkId network = AdNetworkId::A;
  std::string unit;  // network A: unit id; network B: placement id
  AdSize size;
  ScreenAnchor anchor = ScreenAnchor::BottomCenter;
  bool loaded = false;   // the SDK has an ad for it
  bool visible = false;  // not hidden by the game
  bool onScreen() const { return loaded && visible; }
};

struct AdScreenModel {
  std::vector<BannerModel> banners;                     // both networks; draw those onScreen()
  std::vector<FullscreenAdModel> fullscreen;            // both networks, the last one on top
  bool covered() const { return !fullscreen.empty(); }  // a full-screen ad hides the game
};

// Where a banner goes on a screen of the given pixel size.
AdRect BannerRect(const BannerModel& banner, float screenW, float screenH, float pixelsPerUnit = 1.0f);

// The engine's view of the ads on screen. Empty until the ad SDK plugs in what it shows and how
// its close button is pressed.
class AdScreen : public System {
 public:
  struct Source {
    std::function<AdScreenModel()> query;
    std::function<bool()> pressClose;
  };
  void SetSource(Source source) { source_ = std::move(source); }
  bool hasSource() const { return static_cast<bool>(source_.query); }

  AdScreenModel Query() const { return source_.query ? source_.query() : AdScreenModel{}; }
  // The viewer presses the close (or skip) button of the top full-screen ad; false when none is offered.
  bool PressClose() { return source_.pressClose && source_.pressClose(); }
  // Told of every close press from the window (PressShownAdClose) that took: a session
  // recorder keeps it, as it comes from outside the frame loop.
  std::function<void()> onViewerClose;

 private:
  Source source_;
};

// What the engine's ads show now (nothing when no ad SDK runs in it).
AdScreenModel ShownAds(Engine& engine);
// Presses the top full-screen ad's close button; false when there is none or it is not offered.
bool PressShownAdClose(Engine& engine);

}  // namespace dl::ads

#pragma once
// Types shared by the two simulated ad-network SDKs and by whoever draws their ads: the
// screen anchors of banners, the layout of a banner on a screen, and the read-only model of
// what an SDK has on screen. Nothing here draws.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Subscribers of one SDK event. Handlers run on the main thread from the SDK's frame update,
// never inside the call that caused them. A handler may subscribe further handlers or start
// new loads; those take effect from the next event on.
template <class... Args>
class AdEvent {
 public:
  void operator+=(std::function<void(Args...)> fn) { subs_.push_back(std::move(fn)); }
  void Invoke(Args... args) const {
    auto copy = subs_;
    for (auto& f : copy) f(args...);
  }
  size_t subscribers() const { return subs_.size(); }

 private:
  std::vector<std::function<void(Args...)>> subs_;
};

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

}  // namespace dl::ads

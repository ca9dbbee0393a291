#pragma once
// Simulated ad network B: a placement-based SDK. The game initialises it with a game id; the
// SDK then loads every placement of its settings by itself (latency, may fail to fill, retries
// after a delay) and reloads a placement after each show. The game asks whether a placement is
// ready and shows it, optionally with a result callback (Failed, Skipped or Finished) that
// arrives on the main thread from the SDK's frame update once the ad has closed. One banner at
// a time, at the position set last. Every call is traced to the log as "adsdk B: ...".
//
// Timing runs on the real clock: ads keep playing while the game's time scale is 0.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdSimSettings.h"
#include "platform/ads/AdTypes.h"
#include "platform/engine/System.h"

namespace dl::ads {

namespace detail {
struct NetworkBState;
}

enum class ShowResult { Failed, Skipped, Finished };
const char* ToString(ShowResult r);

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };
ScreenAnchor ToAnchor(BannerPosition p);

class AdNetworkB : public System {
 public:
  AdNetworkB();
  ~AdNetworkB() override;
  // The engine's SDK instance (binds it to the engine's real clock).
  static AdNetworkB& Get(Engine& engine);

  // Completes after the settings' initLatency; an empty game id fails. Later calls are ignored.
  void Initialize(const std::string& gameId, bool testMode);
  bool isInitialized() const;

  bool IsReady();  // the default placement
  bool IsReady(const std::string& placementId);
  void Show();  // the default placement, no result callback
  void Show(const std::string& placementId, const ShowOptions& options);

  // The banner API.
  class BannerApi {
   public:
    void SetPosition(BannerPosition position);  // applies to the next Show
    void Show(const std::string& placementId);
    void Hide(bool destroy = false);

   private:
    friend class AdNetworkB;
    detail::NetworkBState* state_ = nullptr;
  };
  BannerApi& Banner() { return banner_; }

  // Behaviour; tests and QA change it at any time (scripts are consumed per load / show).
  // Placements are read from it when the SDK initialises.
  AdSimSettings& settings();

  // --- Model for the renderer and tests ---
  std::vector<FullscreenAdModel> Fullscreen() const;
  bool FullscreenShowing() const;            // Fullscreen() is not empty, without building it
  std::vector<BannerModel> Banners() const;  // the banner, once one was shown and not destroyed
  // The viewer presses the close (skip) button of the showing ad. False when none is showing or
  // the button is not offered yet.
  bool PressClose();

  struct Stats {
    int initializeCalls = 0;
    int loadsStarted = 0;
    int shows[3] = {0, 0, 0};    // by AdKind, shows that started playing (banners: shown)
    int results[3] = {0, 0, 0};  // by ShowResult
  };
  const Stats& stats() const;

  void PreUpdate(Engine& engine) override;

 private:
  std::shared_ptr<detail::NetworkBState> state_;
  BannerApi banner_;
};

}  // namespace dl::ads

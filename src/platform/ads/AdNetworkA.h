#pragma once
// Simulated ad network A: an object-based SDK. The game makes an interstitial, rewarded or
// banner object for a unit id and loads it with a request; loads complete after a latency on
// the main loop (never inside the call) and may fail to fill; events are delivered from the
// SDK's frame update on the main thread. A shown interstitial or rewarded video covers the game
// until it closes. Every call is traced to the log as "adsdk A: ...".
//
//   auto& sdk = dl::ads::AdNetworkA::Get(engine);
//   auto ad = sdk.NewInterstitialAd("unit");
//   ad->OnAdClosed += [] { ... };
//   ad->LoadAd(dl::ads::AdRequest::Builder().Build());
//   ... later: if (ad->IsLoaded()) ad->Show();
//
// Timing runs on the real clock: ads keep playing while the game's time scale is 0.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdSimSettings.h"
#include "platform/ads/AdTypes.h"
#include "platform/engine/System.h"

namespace dl::ads {

namespace detail {
struct NetworkAState;
}

// An ad request: no targeting, keywords or test devices.
class AdRequest {
 public:
  class Builder {
   public:
    AdRequest Build() const;
  };
};

// Where a network A banner view sits.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
ScreenAnchor ToAnchor(AdPosition p);

struct Reward {
  std::string Type;
  double Amount = 0.0;
};

// Interstitial and rewarded objects, made by AdNetworkA's factories. An object is shown at most
// once; load a new one afterwards.
class FullscreenAd : public std::enable_shared_from_this<FullscreenAd> {
 public:
  virtual ~FullscreenAd() = default;
  uint64_t id() const { return id_; }
  const std::string& unitId() const { return unit_; }
  AdKind kind() const { return kind_; }

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  // Releases the object on the SDK; later calls are ignored.
  void Destroy();

  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;

  enum class State { New, Loading, Loaded, Failed, Showing, Shown, Destroyed };
  State state() const { return state_; }

 protected:
  FullscreenAd(std::weak_ptr<detail::NetworkAState> sdk, AdKind kind, uint64_t id, std::string unit)
      : sdk_(std::move(sdk)), kind_(kind), id_(id), unit_(std::move(unit)) {}

 private:
  friend struct detail::NetworkAState;
  std::weak_ptr<detail::NetworkAState> sdk_;
  AdKind kind_;
  uint64_t id_;
  std::string unit_;
  State state_ = State::New;
};

class InterstitialAd : public FullscreenAd {
 public:
  InterstitialAd(std::weak_ptr<detail::NetworkAState> sdk, uint64_t id, std::string unit)
      : FullscreenAd(std::move(sdk), AdKind::Interstitial, id, std::move(unit)) {}
};

class RewardedAd : public FullscreenAd {
 public:
  RewardedAd(std::weak_ptr<detail::NetworkAState> sdk, uint64_t id, std::string unit)
      : FullscreenAd(std::move(sdk), AdKind::Rewarded, id, std::move(unit)) {}
  // The viewer watched to the end; comes before OnAdClosed.
  AdEvent<Reward> OnUserEarnedReward;
};

// A banner view: made once, loaded with a request, on screen once loaded unless hidden. The SDK
// keeps it (and its place on screen) until Destroy().
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::weak_ptr<detail::NetworkAState> sdk, uint64_t id, std::string unit, AdSize size,
             AdPosition position)
      : sdk_(std::move(sdk)), id_(id), unit_(std::move(unit)), size_(size), position_(position) {}
  uint64_t id() const { return id_; }
  const std::string& unitId() const { return unit_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }
  bool destroyed() const { return destroyed_; }

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;

 private:
  friend struct detail::NetworkAState;
  std::weak_ptr<detail::NetworkAState> sdk_;
  uint64_t id_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  bool loading_ = false;
  bool loaded_ = false;
  bool visible_ = true;
  bool destroyed_ = false;
};

class AdNetworkA : public System {
 public:
  AdNetworkA();
  ~AdNetworkA() override;
  // The engine's SDK instance (binds it to the engine's real clock).
  static AdNetworkA& Get(Engine& engine);

  std::shared_ptr<InterstitialAd> NewInterstitialAd(const std::string& unitId);
  std::shared_ptr<RewardedAd> NewRewardedAd(const std::string& unitId);
  std::shared_ptr<BannerView> NewBannerView(const std::string& unitId, AdSize size, AdPosition position);

  // Behaviour; tests and QA change it at any time (scripts are consumed per load / show).
  AdSimSettings& settings();

  // --- Model for the renderer and tests ---
  std::vector<FullscreenAdModel> Fullscreen() const;  // oldest first
  bool FullscreenShowing() const;                     // Fullscreen() is not empty, without building it
  std::vector<BannerModel> Banners() const;           // every banner view not destroyed
  // The viewer presses the close button of the top full-screen ad. False when none is showing
  // or its close button is not offered yet.
  bool PressClose();

  struct Stats {
    int objectsMade[3] = {0, 0, 0};  // by AdKind
    int loadsStarted[3] = {0, 0, 0};
    int shows[3] = {0, 0, 0};
  };
  const Stats& stats() const;

  void PreUpdate(Engine& engine) override;

 private:
  std::shared_ptr<detail::NetworkAState> state_;
};

}  // namespace dl::ads

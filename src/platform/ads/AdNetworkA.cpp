/*
 * Simulates an ad SDK: it hands out ad and banner objects, finishes their loads after a delay,
 * plays full-screen ads on the real clock and raises their events. The objects are thin, and their
 * LoadAd passes them to the shared NetworkAState, as does Show on a full-screen ad. Loads and
 * opening events wait there as timed calls. PreUpdate runs Advance, which fires the calls that are
 * due and then moves playback on, so without it no load or show gets any further. Fullscreen and
 * Banners describe the state for drawing, and PressClose leaves a request for the next Advance.
 */
#include "platform/ads/AdNetworkA.h"

#include <algorithm>

#include "platform/ads/AdSdk.h"
#include "platform/ads/DueCalls.h"
#include "platform/ads/Playback.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace dl::ads {

namespace {
void Trace(const std::string& line) {
  Log::Write("adsdk A: " + line);
}

// Gives the log label, such as RewardedAd#3("unit"). The id tells apart objects made for the same
// unit.
std::string Name(const FullscreenAd& ad) {
  return std::string(ad.kind() == AdKind::Rewarded ? "RewardedAd#" : "InterstitialAd#") +
         std::to_string(ad.id()) + "(\"" + ad.unitId() + "\")";
}
std::string Name(const BannerView& b) {
  return "BannerView#" + std::to_string(b.id()) + "(\"" + b.unitId() + "\")";
}
// Used as an index into the three-element Stats arrays, so the AdKind values must stay within 0 to
// 2.
int Index(AdKind k) {
  return static_cast<int>(k);
}
}  // namespace

ScreenAnchor ToAnchor(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return ScreenAnchor::TopCenter;
    case AdPosition::Bottom:
      return ScreenAnchor::BottomCenter;
    case AdPosition::TopLeft:
      return ScreenAnchor::TopLeft;
    case AdPosition::TopRight:
      return ScreenAnchor::TopRight;
    case AdPosition::BottomLeft:
      return ScreenAnchor::BottomLeft;
    case AdPosition::BottomRight:
      return ScreenAnchor::BottomRight;
    case AdPosition::Center:
      return ScreenAnchor::Center;
  }
  // Reached only by a value that is none of the enumerators, which then sits at the bottom centre.
  return ScreenAnchor::BottomCenter;
}

AdRequest AdRequest::Builder::Build() const {
  Trace("AdRequest.Builder().Build()");
  return AdRequest{};
}

namespace detail {

// Owned by AdNetworkA; ads and banners hold weak pointers to it, so an object the game keeps does
// not keep the SDK alive. It is a friend of both object classes because it, and not they, moves
// them through loading and showing.
struct NetworkAState {
  Engine* engine = nullptr;
  AdSimSettings settings = AdSimSettings::Defaults();
  AdNetworkA::Stats stats;
  // One counter serves all three kinds, so an id is not repeated within this SDK.
  uint64_t nextId = 1;

  DueCalls calls;

  // Shares ownership of the ad, so a running ad lives until it closes even if the game drops its
  // pointer.
  struct Showing {
    std::shared_ptr<FullscreenAd> ad;
    Playback playback;
  };
  // Show refuses while this has an entry, so it holds at most one.
  std::vector<Showing> showing;
  std::vector<std::shared_ptr<BannerView>> banners;  // the SDK keeps views until destroyed

  // Reads 0 until an engine is bound, which is why Get binds it before handing out the SDK.
  double Now() const { return engine ? engine->time().realtime : 0.0; }

  // Even a delay of 0 goes through the queue that Advance empties, so game handlers do not run
  // inside the game's own call.
  void After(double delay, std::function<void()> fire) { calls.At(Now() + delay, std::move(fire)); }

  // Returns a reference on purpose: NextFill and NextOutcome use up scripted results, which a copy
  // would lose.
  FormatSettings& Format(AdKind k) {
    return k == AdKind::Interstitial ? settings.admob.interstitial
           : k == AdKind::Rewarded   ? settings.admob.rewarded
                                     : settings.admob.banner;
  }

  // New, Loaded, Failed and Shown objects may load. Loading a Loaded one again gives up its ready
  // ad: IsLoaded is false until the new result arrives.
  void Load(const std::shared_ptr<FullscreenAd>& ad) {
    using S = FullscreenAd::State;
    Trace(Name(*ad) + ".LoadAd(request)");
    if (ad->state_ == S::Destroyed || ad->state_ == S::Loading || ad->state_ == S::Showing) {
      Trace(Name(*ad) + " LoadAd ignored: object is " +
            (ad->state_ == S::Destroyed ? "destroyed"
             : ad->state_ == S::Loading ? "loading"
                                        : "showing"));
      return;
    }
    ad->state_ = S::Loading;
    ++stats.loadsStarted[Index(ad->kind())];
    FormatSettings& f = Format(ad->kind());
    // The result is settled now, not when the latency ends, so a later settings change does not
    // alter a load under way. NextFill stands first in the condition, so a load with an empty unit
    // id still uses up one scripted fill.
    const bool fills = f.NextFill() && !ad->unitId().empty();
    const std::string reason = ad->unitId().empty() ? "invalid ad unit id" : "no fill";
    // The SDK holds the object until its load ends, even if the game drops it meanwhile.
    After(f.latency, [ad, fills, reason] {
      // Destroy may have been called during the wait; the load then ends without either event.
      if (ad->state_ != S::Loading) return;
      if (fills) {
        // Set before the event, so a handler can call Show at once and be accepted.
        ad->state_ = S::Loaded;
        Trace(Name(*ad) + " event OnAdLoaded");
        ad->OnAdLoaded.Invoke();
      } else {
        ad->state_ = S::Failed;
        Trace(Name(*ad) + " event OnAdFailedToLoad(" + reason + ")");
        ad->OnAdFailedToLoad.Invoke(reason);
      }
    });
  }

  // A refused call changes no state and raises no event, so a loaded ad turned away because
  // another is showing can be shown later.
  void Show(const std::shared_ptr<FullscreenAd>& ad) {
    Trace(Name(*ad) + ".Show()");
    if (ad->state_ != FullscreenAd::State::Loaded) {
      Trace(Name(*ad) + " Show ignored: not loaded");
      return;
    }
    if (!showing.empty()) {
      Trace(Name(*ad) + " Show ignored: another ad is showing");
      return;
    }
    FormatSettings& f = Format(ad->kind());
    Playback p;
    p.id = ad->id();
    p.kind = ad->kind();
    p.unit = ad->unitId();
    // The start time and the limits are copied, so changing the format's settings does not disturb
    // an ad already playing.
    p.opened = Now();
    p.duration = f.duration;
    p.closableAfter = f.closableAfter;
    p.abandonAfter = f.abandonAfter;
    if (ad->kind() == AdKind::Rewarded) {
      // Asked for after the refusals above, so a rejected Show uses up no scripted outcome.
      // "closed" makes the viewer leave early; an unknown word is logged and plays like "earned".
      const std::string outcome = f.NextOutcome();
      if (outcome == "closed") {
        p.abandon = true;
      } else if (outcome != "earned") {
        Trace("unknown rewarded outcome \"" + outcome + "\", playing to the end");
      }
    }
    // The ad counts as showing from this call on, while OnAdOpening waits for the queue.
    // FullscreenShowing can therefore be true before the game hears of the opening.
    ad->state_ = FullscreenAd::State::Showing;
    ++stats.shows[Index(ad->kind())];
    showing.push_back({ad, p});
    After(0.0, [ad] {
      Trace(Name(*ad) + " event OnAdOpening");
      ad->OnAdOpening.Invoke();
    });
  }

  void LoadBanner(const std::shared_ptr<BannerView>& b) {
    Trace(Name(*b) + ".LoadAd(request)");
    // A loaded banner may load again: loading_ and loaded_ are separate, so the current ad stays
    // up during the refresh.
    if (b->destroyed_ || b->loading_) {
      Trace(Name(*b) + " LoadAd ignored: " + (b->destroyed_ ? "destroyed" : "loading"));
      return;
    }
    b->loading_ = true;
    ++stats.loadsStarted[Index(AdKind::Banner)];
    const bool fills = settings.admob.banner.NextFill() && !b->unitId().empty();
    const std::string reason = b->unitId().empty() ? "invalid ad unit id" : "no fill";
    After(settings.admob.banner.latency, [b, fills, reason] {
      // A view destroyed during the wait gets no event and stays unloaded.
      if (b->destroyed_) return;
      b->loading_ = false;
      if (fills) {
        b->loaded_ = true;
        Trace(Name(*b) + " event OnAdLoaded");
        b->OnAdLoaded.Invoke();
      } else {
        // A view that already had an ad keeps showing it.
        Trace(Name(*b) + " event OnAdFailedToLoad(" + reason + ")");
        b->OnAdFailedToLoad.Invoke(reason);
      }
    });
  }

  // Due calls run before playback, on one reading of the clock. An ad shown from an OnAdLoaded
  // handler is therefore in the list by the time the loop starts.
  void Advance() {
    const double now = Now();
    calls.FireDue(now);

    // Events of a show may start new loads or shows; work on what was showing at the start.
    for (size_t i = 0; i < showing.size();) {
      Showing& s = showing[i];
      const auto steps = s.playback.Advance(now, settings.autoClose, settings.endCardSeconds);
      // A copy of the pointer, not a reference: erasing the entry below may drop the last other
      // owner, and the ad is still needed for OnAdClosed.
      std::shared_ptr<FullscreenAd> ad = s.ad;
      // rewardEarned limits the reward to one per show. This block stands before the close, so
      // when both fall in one step the reward still comes first.
      if (steps.videoEnded && ad->kind() == AdKind::Rewarded && !s.playback.rewardEarned) {
        s.playback.rewardEarned = true;
        Trace(Name(*ad) + " event OnUserEarnedReward");
        // The cast holds because RewardedAd's constructor is the one place that passes
        // AdKind::Rewarded.
        static_cast<RewardedAd&>(*ad).OnUserEarnedReward.Invoke(Reward{"reward", 1.0});
      }
      if (steps.closed) {
        // Removed before OnAdClosed is raised, so that its handler can show another ad; with the
        // entry still there, Show would refuse. The next entry moves into position i, hence the
        // continue without an increment.
        showing.erase(showing.begin() + static_cast<std::ptrdiff_t>(i));
        ad->state_ = FullscreenAd::State::Shown;
        Trace(Name(*ad) + " event OnAdClosed");
        ad->OnAdClosed.Invoke();
        continue;
      }
      ++i;
    }
  }
};

}  // namespace detail

// --- Objects -------------------------------------------------------------------------------------

void FullscreenAd::LoadAd(const AdRequest&) {
  // Once the SDK is gone the lock gives null, and the call does nothing.
  auto sdk = sdk_.lock();
  auto self = weak_from_this().lock();
  // The SDK holds the object while it loads; objects only come from the factories.
  if (sdk && self) sdk->Load(self);
}

// True in the Loaded state alone, so it turns false as soon as Show is accepted.
bool FullscreenAd::IsLoaded() const {
  bool loaded = state_ == State::Loaded;
  Trace(Name(*this) + ".IsLoaded() -> " + (loaded ? "true" : "false"));
  return loaded;
}

void FullscreenAd::Show() {
  auto sdk = sdk_.lock();
  auto self = weak_from_this().lock();
  if (sdk && self) sdk->Show(self);
}

void FullscreenAd::Destroy() {
  Trace(Name(*this) + ".Destroy()");
  // An ad on screen cannot be destroyed: it plays on and ends as Shown. From other states
  // Destroyed is final, since Load and Show both refuse it.
  if (state_ == State::Showing) {
    Trace(Name(*this) + " Destroy ignored: showing");
    return;
  }
  state_ = State::Destroyed;
}

void BannerView::LoadAd(const AdRequest&) {
  auto sdk = sdk_.lock();
  auto self = weak_from_this().lock();
  if (sdk && self) sdk->LoadBanner(self);
}

void BannerView::Show() {
  Trace(Name(*this) + ".Show()");
  // Changes a flag that is separate from loaded_, so Show and Hide also count when called before
  // the load ends.
  if (!destroyed_) visible_ = true;
}

void BannerView::Hide() {
  Trace(Name(*this) + ".Hide()");
  if (!destroyed_) visible_ = false;
}

void BannerView::Destroy() {
  Trace(Name(*this) + ".Destroy()");
  if (destroyed_) return;
  destroyed_ = true;
  visible_ = false;
  // Must stay the last step: the SDK's pointer may be the final one, and the view would be gone
  // after it.
  if (auto sdk = sdk_.lock()) std::erase_if(sdk->banners, [this](const auto& b) { return b.get() == this; });
}

// --- System --------------------------------------------------------------------------------------

AdNetworkA::AdNetworkA() : state_(std::make_shared<detail::NetworkAState>()) {}
AdNetworkA::~AdNetworkA() = default;

// Binding the engine here, without waiting for PreUpdate, lets a load made straight away count its
// latency from the real clock and not from 0.
AdNetworkA& AdNetworkA::Get(Engine& engine) {
  auto& sdk = engine.GetSystem<AdNetworkA>();
  sdk.state_->engine = &engine;
  OfferAdScriptCommands();
  OfferAdScreen(engine);
  RouteInputToAds(engine);
  return sdk;
}

// The SDK keeps no pointer to a new interstitial or rewarded ad. Until it loads or shows, the
// game's pointer alone keeps it alive.
std::shared_ptr<InterstitialAd> AdNetworkA::NewInterstitialAd(const std::string& unitId) {
  auto ad = std::make_shared<InterstitialAd>(state_, state_->nextId++, unitId);
  ++state_->stats.objectsMade[Index(AdKind::Interstitial)];
  Trace("new " + Name(*ad));
  return ad;
}

std::shared_ptr<RewardedAd> AdNetworkA::NewRewardedAd(const std::string& unitId) {
  auto ad = std::make_shared<RewardedAd>(state_, state_->nextId++, unitId);
  ++state_->stats.objectsMade[Index(AdKind::Rewarded)];
  Trace("new " + Name(*ad));
  return ad;
}

std::shared_ptr<BannerView> AdNetworkA::NewBannerView(const std::string& unitId, AdSize size,
                                                      AdPosition position) {
  auto b = std::make_shared<BannerView>(state_, state_->nextId++, unitId, size, position);
  ++state_->stats.objectsMade[Index(AdKind::Banner)];
  // Unlike full-screen ads, a banner stays here after the game drops its pointer, until Destroy
  // takes it out.
  state_->banners.push_back(b);
  Trace("new " + Name(*b) + " size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
        " at " + ToString(ToAnchor(position)));
  return b;
}

// The live settings, not a copy. Fill, latency and outcome are read per load or show, but
// autoClose and endCardSeconds on each Advance, so those two also affect an ad already playing.
AdSimSettings& AdNetworkA::settings() {
  return state_->settings;
}
const AdNetworkA::Stats& AdNetworkA::stats() const {
  return state_->stats;
}

bool AdNetworkA::FullscreenShowing() const {
  return !state_->showing.empty();
}

std::vector<FullscreenAdModel> AdNetworkA::Fullscreen() const {
  std::vector<FullscreenAdModel> out;
  for (const auto& s : state_->showing) out.push_back(s.playback.Model(AdNetworkId::A, state_->Now()));
  return out;
}

// Views still loading or hidden are listed too, so the reader has to look at both loaded and
// visible.
std::vector<BannerModel> AdNetworkA::Banners() const {
  std::vector<BannerModel> out;
  for (const auto& b : state_->banners) {
    BannerModel m;
    m.id = b->id();
    m.network = AdNetworkId::A;
    m.unit = b->unitId();
    m.size = b->size();
    m.anchor = ToAnchor(b->position());
    m.loaded = b->loaded();
    m.visible = b->visible();
    out.push_back(m);
  }
  return out;
}

// True means the press was accepted, not that the ad is gone: closing and OnAdClosed are left to
// Advance.
bool AdNetworkA::PressClose() {
  if (state_->showing.empty()) return false;
  auto& s = state_->showing.back();
  if (!s.playback.Closable(state_->Now())) {
    Trace(Name(*s.ad) + " close pressed: not closable yet");
    return false;
  }
  Trace(Name(*s.ad) + " close pressed");
  s.playback.closeRequested = true;
  return true;
}

void AdNetworkA::PreUpdate(Engine& engine) {
  // Bound again before Advance, whose clock is read through this pointer.
  state_->engine = &engine;
  state_->Advance();
}

}  // namespace dl::ads

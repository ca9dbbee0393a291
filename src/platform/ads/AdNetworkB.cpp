/*
 * Runs a simulated ad SDK as timed state changes on one NetworkBState. Public calls check or
 * change that state at once, while initialisation, load results and failed shows are queued in
 * `calls` and come due as PreUpdate drives Advance. A full-screen placement cycles from loading to
 * ready to showing and back, and Advance turns a closed playback into a result. Get has to bind an
 * engine before the first timed call, because delays count from that engine's real time.
 */
#include "platform/ads/AdNetworkB.h"

#include <algorithm>
#include <map>

#include "platform/ads/AdSdk.h"
#include "platform/ads/DueCalls.h"
#include "platform/ads/Playback.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace dl::ads {

namespace {
void Trace(const std::string& line) {
  Log::Write("adsdk B: " + line);
}
std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}
}  // namespace

const char* ToString(ShowResult r) {
  switch (r) {
    case ShowResult::Failed:
      return "Failed";
    case ShowResult::Skipped:
      return "Skipped";
    case ShowResult::Finished:
      return "Finished";
  }
  return "?";
}

ScreenAnchor ToAnchor(BannerPosition p) {
  switch (p) {
    case BannerPosition::TopLeft:
      return ScreenAnchor::TopLeft;
    case BannerPosition::TopCenter:
      return ScreenAnchor::TopCenter;
    case BannerPosition::TopRight:
      return ScreenAnchor::TopRight;
    case BannerPosition::BottomLeft:
      return ScreenAnchor::BottomLeft;
    case BannerPosition::BottomCenter:
      return ScreenAnchor::BottomCenter;
    case BannerPosition::BottomRight:
      return ScreenAnchor::BottomRight;
    case BannerPosition::Center:
      return ScreenAnchor::Center;
  }
  // Reached only for a value outside the enum; it matches the position a fresh state starts with.
  return ScreenAnchor::BottomCenter;
}

namespace detail {

struct NetworkBState {
  Engine* engine = nullptr;
  AdSimSettings settings = AdSimSettings::Defaults();
  AdNetworkB::Stats stats;
  uint64_t nextShowId = 1;

  enum class Phase { Initializing, Initialized, Failed };
  // Kept apart from `phase`, which reads Initializing even before Initialize has been called.
  bool initCalled = false;
  Phase phase = Phase::Initializing;

  // Loading becomes Ready or NoFill, and NoFill returns to Loading after the retry delay. Ready
  // becomes Showing, or Loading again when a scripted failure uses up the ad. Banner placements
  // stay Ready while shown, since the banner API does not touch this state.
  enum class PState { Loading, Ready, NoFill, Showing };
  struct Placement {
    PState state = PState::Loading;
    AdKind kind = AdKind::Interstitial;
  };
  // Filled when initialisation completes, so a placement added to the settings later is unknown to
  // Show.
  std::map<std::string, Placement, std::less<>> placements;

  struct Showing {
    Playback playback;
    std::function<void(ShowResult)> callback;
  };
  // Holds at most one entry, because Show refuses while it is not empty.
  std::vector<Showing> showing;

  struct Banner {
    std::string placement;
    BannerPosition position = BannerPosition::BottomCenter;
    bool visible = false;
  };
  // False means no banner is reported at all; a merely hidden one keeps this true and clears
  // `banner.visible`.
  bool hasBanner = false;
  Banner banner;
  // The next banner Show copies this, so changing it does not move a banner that is already up.
  BannerPosition bannerPosition = BannerPosition::BottomCenter;

  DueCalls calls;

  // Without an engine the clock reads 0, and a delay queued then counts from 0.
  double Now() const { return engine ? engine->time().realtime : 0.0; }
  void After(double delay, std::function<void()> fire) { calls.At(Now() + delay, std::move(fire)); }
  bool initialized() const { return initCalled && phase == Phase::Initialized; }

  // Points into the live settings because NextFill and NextOutcome remove script entries there. Do
  // not keep the pointer beyond the current call: the settings can be replaced as a whole.
  PlacementSettings* Config(const std::string& id) {
    auto it = settings.unity.placements.find(id);
    return it == settings.unity.placements.end() ? nullptr : &it->second;
  }

  void LoadPlacement(const std::string& id) {
    PlacementSettings* cfg = Config(id);
    auto it = placements.find(id);
    if (!cfg || it == placements.end()) return;
    it->second.state = PState::Loading;
    ++stats.loadsStarted;
    // The fill is drawn when the load starts, so a settings change during the latency does not
    // alter this load's result.
    const bool fills = cfg->NextFill();
    After(cfg->latency, [this, id, fills] {
      auto p = placements.find(id);
      if (p == placements.end() || p->second.state != PState::Loading) return;
      if (fills) {
        p->second.state = PState::Ready;
        Trace("placement " + Quote(id) + " ready");
      } else {
        p->second.state = PState::NoFill;
        Trace("placement " + Quote(id) + " no fill, retrying in " +
              std::to_string(settings.unity.retryDelay) + " s");
        // The retry draws a new fill. With fillScript [false, true], latency 1 and retryDelay 5, a
        // load started at 0 s misses at 1 s, restarts at 6 s and is ready at 7 s, give or take the
        // wait for a frame.
        After(settings.unity.retryDelay, [this, id] {
          auto q = placements.find(id);
          if (q != placements.end() && q->second.state == PState::NoFill) LoadPlacement(id);
        });
      }
    });
  }

  bool Ready(const std::string& id) const {
    auto it = placements.find(id);
    return initialized() && it != placements.end() && it->second.state == PState::Ready;
  }

  // Queues the result instead of calling back directly, so Show returns first and a callback that
  // shows again does not nest inside it.
  void Fail(const std::string& id, const std::string& why, std::function<void(ShowResult)> cb) {
    Trace("Show(" + Quote(id) + ") failed: " + why);
    After(0.0, [this, id, cb] {
      ++stats.results[static_cast<int>(ShowResult::Failed)];
      Trace("placement " + Quote(id) + " result Failed");
      if (cb) cb(ShowResult::Failed);
    });
  }

  void Show(const std::string& id, std::function<void(ShowResult)> cb) {
    if (!initialized()) return Fail(id, "not initialised", std::move(cb));
    PlacementSettings* cfg = Config(id);
    auto it = placements.find(id);
    if (!cfg || it == placements.end()) return Fail(id, "no such placement", std::move(cb));
    if (it->second.kind == AdKind::Banner) return Fail(id, "a banner placement", std::move(cb));
    if (it->second.state != PState::Ready) return Fail(id, "not ready", std::move(cb));
    if (!showing.empty()) return Fail(id, "another ad is showing", std::move(cb));
    // Drawn after the refusals above, so a show turned down as not ready leaves the outcome script
    // untouched.
    const std::string outcome = cfg->NextOutcome();
    // Adds to `results` but not to `shows`, since nothing started playing.
    if (outcome == "failed") {
      LoadPlacement(id);  // the ad could not play; the SDK fetches another
      return Fail(id, "scripted failure", std::move(cb));
    }
    Playback p;
    p.id = nextShowId++;
    p.kind = it->second.kind;
    p.unit = id;
    p.opened = Now();
    // These timings are fixed for the whole show, unlike autoClose and endCardSeconds, which
    // Advance reads afresh.
    p.duration = cfg->duration;
    p.closableAfter = cfg->closableAfter;
    p.abandonAfter = cfg->abandonAfter;
    if (outcome == "skipped")
      p.abandon = true;
    else if (outcome != "finished")
      Trace("unknown outcome " + Quote(outcome) + ", playing to the end");
    it->second.state = PState::Showing;
    ++stats.shows[static_cast<int>(p.kind)];
    showing.push_back({p, std::move(cb)});
    Trace("placement " + Quote(id) + " showing");
  }

  void Advance() {
    const double now = Now();
    // Due calls run first, so an ad started by a callback here gets its first playback step in the
    // loop below.
    calls.FireDue(now);

    for (size_t i = 0; i < showing.size();) {
      const auto steps = showing[i].playback.Advance(now, settings.autoClose, settings.endCardSeconds);
      if (!steps.closed) {
        ++i;
        continue;
      }
      // Taken out of the list before the callback runs; otherwise a Show from the callback would
      // be refused because another ad is showing.
      Showing s = std::move(showing[i]);
      showing.erase(showing.begin() + static_cast<std::ptrdiff_t>(i));
      const ShowResult r = s.playback.videoEnded ? ShowResult::Finished : ShowResult::Skipped;
      ++stats.results[static_cast<int>(r)];
      Trace("placement " + Quote(s.playback.unit) + " closed, result " + ToString(r));
      // Reloading comes before the callback, so the callback already finds this placement not
      // ready.
      LoadPlacement(s.playback.unit);
      if (s.callback) s.callback(r);
    }
  }
};

}  // namespace detail

AdNetworkB::AdNetworkB() : state_(std::make_shared<detail::NetworkBState>()) {
  banner_.state_ = state_.get();
}
AdNetworkB::~AdNetworkB() = default;

// Can be called repeatedly: the three hooks below do their work once and then return early.
AdNetworkB& AdNetworkB::Get(Engine& engine) {
  auto& sdk = engine.GetSystem<AdNetworkB>();
  sdk.state_->engine = &engine;
  OfferAdScriptCommands();
  OfferAdScreen(engine);
  RouteInputToAds(engine);
  return sdk;
}

void AdNetworkB::Initialize(const std::string& gameId, bool testMode) {
  auto& s = *state_;
  Trace("Initialize(" + Quote(gameId) + ", testMode " + (testMode ? "true" : "false") + ")");
  ++s.stats.initializeCalls;
  if (s.initCalled) {
    Trace("Initialize ignored: already called");
    return;
  }
  s.initCalled = true;
  // The game id is checked when the latency is over, so an empty one also fails late. That failure
  // is final, because `initCalled` stays set.
  s.After(s.settings.unity.initLatency, [&s, gameId] {
    if (gameId.empty()) {
      s.phase = detail::NetworkBState::Phase::Failed;
      Trace("initialisation failed: empty game id");
      return;
    }
    s.phase = detail::NetworkBState::Phase::Initialized;
    Trace("initialised");
    for (const auto& [id, cfg] : s.settings.unity.placements) s.placements[id].kind = cfg.kind;
    // LoadPlacement changes entries but adds or removes none, so this iteration stays valid.
    for (const auto& [id, p] : s.placements) s.LoadPlacement(id);
  });
}

bool AdNetworkB::isInitialized() const {
  return state_->initialized();
}

bool AdNetworkB::IsReady() {
  bool r = state_->Ready(state_->settings.unity.defaultPlacement);
  Trace(std::string("IsReady() -> ") + (r ? "true" : "false"));
  return r;
}

bool AdNetworkB::IsReady(const std::string& placementId) {
  bool r = state_->Ready(placementId);
  Trace("IsReady(" + Quote(placementId) + ") -> " + (r ? "true" : "false"));
  return r;
}

void AdNetworkB::Show() {
  Trace("Show()");
  state_->Show(state_->settings.unity.defaultPlacement, {});
}

void AdNetworkB::Show(const std::string& placementId, const ShowOptions& options) {
  Trace("Show(" + Quote(placementId) + ", options)");
  state_->Show(placementId, options.resultCallback);
}

void AdNetworkB::BannerApi::SetPosition(BannerPosition position) {
  Trace(std::string("Banner.SetPosition(") + ToString(ToAnchor(position)) + ")");
  state_->bannerPosition = position;
}

void AdNetworkB::BannerApi::Show(const std::string& placementId) {
  auto& s = *state_;
  Trace("Banner.Show(" + Quote(placementId) + ")");
  auto it = s.placements.find(placementId);
  if (!s.initialized() || it == s.placements.end() || it->second.kind != AdKind::Banner ||
      it->second.state != detail::NetworkBState::PState::Ready) {
    Trace("Banner.Show ignored: placement not ready");
    return;
  }
  s.hasBanner = true;
  s.banner.placement = placementId;
  s.banner.position = s.bannerPosition;
  s.banner.visible = true;
  ++s.stats.shows[static_cast<int>(AdKind::Banner)];
}

void AdNetworkB::BannerApi::Hide(bool destroy) {
  auto& s = *state_;
  Trace(std::string("Banner.Hide(") + (destroy ? "true" : "false") + ")");
  s.banner.visible = false;
  if (destroy) s.hasBanner = false;
}

AdSimSettings& AdNetworkB::settings() {
  return state_->settings;
}
const AdNetworkB::Stats& AdNetworkB::stats() const {
  return state_->stats;
}

bool AdNetworkB::FullscreenShowing() const {
  return !state_->showing.empty();
}

std::vector<FullscreenAdModel> AdNetworkB::Fullscreen() const {
  std::vector<FullscreenAdModel> out;
  for (const auto& s : state_->showing) out.push_back(s.playback.Model(AdNetworkId::B, state_->Now()));
  return out;
}

std::vector<BannerModel> AdNetworkB::Banners() const {
  std::vector<BannerModel> out;
  if (!state_->hasBanner) return out;
  BannerModel m;
  // A constant id is enough, as there is one banner slot and a new Show overwrites it.
  m.id = 1;
  m.network = AdNetworkId::B;
  m.unit = state_->banner.placement;
  m.size = AdSize{320, 50};
  m.anchor = ToAnchor(state_->banner.position);
  m.loaded = true;
  m.visible = state_->banner.visible;
  out.push_back(m);
  return out;
}

bool AdNetworkB::PressClose() {
  auto& s = *state_;
  if (s.showing.empty()) return false;
  auto& p = s.showing.back().playback;
  if (!p.Closable(s.Now())) {
    Trace("placement " + Quote(p.unit) + " close pressed: not skippable yet");
    return false;
  }
  Trace("placement " + Quote(p.unit) + " close pressed");
  // Only a request: the ad closes and its callback runs in a later Advance.
  p.closeRequested = true;
  return true;
}

void AdNetworkB::PreUpdate(Engine& engine) {
  state_->engine = &engine;
  state_->Advance();
}

}  // namespace dl::ads

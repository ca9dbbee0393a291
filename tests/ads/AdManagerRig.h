#pragma once
// A small run of the game for the ad manager's tests: an engine whose "Loading" scene holds the
// manager, empty stand-ins for the other scenes, reward-taking screens in the level and
// level-selection scenes, and scripted simulated networks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/AdRewardHandlers.h"
#include "ads/MonetizationManager.h"
#include "core/GameData.h"
#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdNetworkB.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "support/EngineTest.h"

namespace adtest {

// Stands in for the level controller / level-selection screen: registers its reward handler and
// counts the calls.
struct RewardScreen : dl::Component {
  bool levelController = true;
  int rewards = 0;
  void Awake() override {
    if (levelController)
      AdRewardHandlers::SetOnWatchVideoSuccessfullyReward(this, [this] { ++rewards; });
    else
      AdRewardHandlers::SetOnSucessfullyWatchVideo(this, [this] { ++rewards; });
  }
};

struct Readiness {
  bool a = true;  // network A fills its loads
  bool b = true;  // network B fills its placements
};

class AdManagerRig {
 public:
  std::shared_ptr<GameData> gdata = std::make_shared<GameData>();
  std::string url;  // "" downloads nothing: every ad field ends off/absent, tests then set them
  bool isTesting = false;
  int crossPromos = 0;
  int imageDownloads = 0;
  std::function<void(MonetizationManager&)> setup;  // more scene-editor values
  dl::Engine engine;

  AdManagerRig() {
    dl::Log::SetEcho(false);
    engine.RegisterScene("Loading", [this](dl::Engine& e) {
      auto* m = e.CreateObject("MonetizationManager")->AddComponent<MonetizationManager>();
      m->Gdata = gdata;
      m->url = url;
      m->UnityId = "game-1";
      m->AdmobInterstitialId = "unit-interstitial";
      m->AdmobRewardedId = "unit-rewarded";
      m->AdmobBannerId = "unit-banner";
      m->BigBannerAdId = "unit-big-banner";
      m->IsTesting = isTesting;
      m->crossPromo.ShowCrossPromo = [this] { ++crossPromos; };
      m->crossPromo.DownloadImage = [this] { ++imageDownloads; };
      if (setup) setup(*m);
    });
    for (const char* s : {"MainMenu", "WeaponSelection", "PlayScene"})
      engine.RegisterScene(s, [](dl::Engine&) {});
    engine.RegisterScene("GameplayZ",
                         [](dl::Engine& e) { e.CreateObject("UIManager")->AddComponent<RewardScreen>(); });
    engine.RegisterScene("LevelSelection", [](dl::Engine& e) {
      e.CreateObject("LevelSelectionHandler")->AddComponent<RewardScreen>()->levelController = false;
    });
  }

  dl::ads::AdNetworkA& A() { return dl::ads::AdNetworkA::Get(engine); }
  dl::ads::AdNetworkB& B() { return dl::ads::AdNetworkB::Get(engine); }
  MonetizationManager& M() { return *MonetizationManager::instance; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(dltest::kStep);
  }
  void Seconds(double s) { dltest::RunFor(engine, s); }

  // Loads "Loading" and lets the manager run its start sequence.
  void Boot() {
    engine.LoadScene("Loading");
    Frames(3);
  }
  void Load(const std::string& scene) {
    engine.LoadScene(scene);
    Frames(2);
  }

  // Scripts both networks, boots, preloads as the first loading screen does, and waits until
  // every load has ended (network B: 0.5 s to initialise, 1 s per placement).
  void BootReady(Readiness r) {
    ScriptFill(r);
    Boot();
    M().LoadInterstitialMediation();
    M().LoadBigBanner();
    M().LoadBanner();
    M().LoadRewardedVideoMediation();
    Seconds(1.6);
  }
  void ScriptFill(Readiness r) {
    auto& a = A().settings().admob;
    a.interstitial.fill = a.rewarded.fill = a.banner.fill = r.a;
    for (auto& [name, p] : B().settings().unity.placements) p.fill = r.b;
  }

  int AShows(dl::ads::AdKind k) { return A().stats().shows[static_cast<int>(k)]; }
  int BShows(dl::ads::AdKind k) { return B().stats().shows[static_cast<int>(k)]; }
  int ALoads(dl::ads::AdKind k) { return A().stats().loadsStarted[static_cast<int>(k)]; }

  RewardScreen* Screen(const char* object) {
    dl::GameObject* o = engine.Find(object);
    return o ? o->GetComponent<RewardScreen>() : nullptr;
  }
};

}  // namespace adtest

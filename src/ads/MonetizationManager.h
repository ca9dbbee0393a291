#pragma once
// The game's single ad manager. It lives in "Loading" and survives every scene load (the first
// one wins; a copy brought by a later scene destroys itself). Screens call its operations at
// fixed moments and pass the GameData switch of the moment; the manager mediates between the two
// networks by the priorities of the remote configuration and routes a paid-out rewarded video
// back to the screen that asked, chosen by the active scene's name.
//
// Mediation: one attempt counter is shared by all six interstitial placements and another by
// rewarded videos. Each call steps through "first network, second network, give up"; a network
// that is ready shows and resets the counter, one that is not moves to the next step. A priority
// that names no network ends the call and leaves the counter where it was, so the next call of
// any placement carries on from that step.
//
// Only one full-screen ad covers the game at a time: a request made while one is up (a reward
// that loads a level whose loading screen asks for an interstitial) is dropped with a log line.
// While one covers the level scene, the level's game clock stands still.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdmobMonetization.h"
#include "ads/BannerAdPos.h"
#include "ads/BigBannerAd.h"
#include "ads/BigBannerAdPos.h"
#include "ads/UnityMonetization.h"
#include "ads/WhichAdPlacementCall.h"
#include "core/GameData.h"
#include "platform/engine/Component.h"

class MonetizationManager : public dl::Component {
 public:
  using BannerAdPos = ::BannerAdPos;
  using BigBannerAdPos = ::BigBannerAdPos;

  static inline dl::Handle<MonetizationManager> instance;

  std::string url;  // the remote configuration's address
  std::shared_ptr<GameData> Gdata;
  int32_t countInterstitialPriority = 0;
  int32_t countRewardedPriority = 0;
  OptString Interstitialpriorirty;
  OptString Rewardedpriorirty;
  bool chk = true;  // the cross promotion's turn at MainMenuToLevel
  dl::Handle<AdmobMonetization> AdmobV;
  dl::Handle<UnityMonetization> UnityV;
  dl::Handle<BigBannerAd> BB;
  std::string UnityId;
  std::string AdmobInterstitialId;
  std::string AdmobRewardedId;
  std::string AdmobBannerId;
  BannerAdPos BannerAdPosition = BannerAdPos::BOTTOM;
  int32_t BannerWidth = 320;
  int32_t BannerHeight = 50;
  std::string BigBannerAdId;
  int32_t BigBannerWidth = 300;
  int32_t BigBannerHeight = 250;
  BigBannerAdPos BigBannerAdPosition = BigBannerAdPos::TOPLEFT;
  WhichAdPlacementCall AdPlacement = WhichAdPlacementCall::MainMenuToLevel;
  bool IsTesting = false;
  // Network A's test units (placeholders of the simulated SDK); the large banner uses the
  // banner's.
  std::string InterstitialTestID = "test-unit/network-a/interstitial";
  std::string RewardedTestID = "test-unit/network-a/rewarded";
  std::string BannerTestID = "test-unit/network-a/banner";
  std::string BigBannerTestID = "test-unit/network-a/banner";

  // The cross-promotion panel belongs to its own component; it plugs its operations in here.
  // Unset hooks do nothing.
  struct CrossPromoHooks {
    std::function<void()> ShowCrossPromo;
    std::function<void()> CloseCrossPromo;
    std::function<void()> DownloadButton;
    std::function<void()> DownloadImage;  // the campaign picture download, 1 s after start
  };
  CrossPromoHooks crossPromo;

  void Awake() override;
  void Start() override;

  // Interstitial placements.
  void ShowInterstitialMainMenuToLevel();
  void ShowInterstitialLevelToLoading();
  void ShowInterstitialMediationPauseBtn();
  void ShowInterstitialMediationLevelComplete();
  void ShowInterstitialMediationLevelFail();
  void ShowInterstitialMediationGamePlayToMainMenu();

  void ShowRewardedVideoMediation();
  // Called by both adapters when a rewarded video pays out.
  void RewardedVideoComplete();

  void ShowBanner(bool BannerCheck);
  void DestroyBanner();
  void ShowBigBanner(bool GdataCheck);
  void HideBigBanner();

  // Preloading (the first loading screen).
  void LoadInterstitialMediation();
  void LoadRewardedVideoMediation();
  void LoadBanner();
  void LoadBigBanner();

  void ShowCrossPromo();
  void CloseCrossPromo();
  void DownloadButton();

 private:
  // One kind of full-screen ad on the two networks: whether each has one ready, and showing it.
  struct FullscreenCalls {
    bool (AdmobMonetization::*admobReady)();
    void (AdmobMonetization::*admobShow)();
    bool (UnityMonetization::*unityReady)();
    void (UnityMonetization::*unityShow)();
  };
  void PriorityInterstitialCheck();
  void PriorityRewarded();
  // The two-network fallback both kinds share: steps the kind's attempt counter through "first,
  // second, give up", shows the ad of the first network that has one ready (the counter back to
  // 0), and stops where the step names no network.
  void Mediate(int32_t& counter, OptString& priority, const OptString& first, const OptString& second,
               const FullscreenCalls& calls);
  void PriorityBanner(const OptString& priority);
  void HoldLevelBehindFullscreenAds();
  static bool FullscreenAdShowing(dl::Engine& engine);
  // True (and logged) when a full-screen ad already covers the game: the request is dropped
  // before it touches the attempt counters, as if no network had one ready.
  bool DroppedBehindShowingAd(const char* what);
  void BannerPosition();
  void BigBannerPosition();
  // Download and copy the remote configuration. False when the document was refused: then the
  // rest of the start sequence (the campaign picture) is skipped.
  bool GdataInititalizationFromServer();
  void DownloadImage();
  GameData& Data();
};

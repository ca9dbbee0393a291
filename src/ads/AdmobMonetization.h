#pragma once
// Adapter for ad network A: interstitials, rewarded videos and the standard banner. It holds no
// policy; the ad manager decides what to show and when. An interstitial or rewarded object is
// never reused: every close and every "not loaded" answer starts a new object and a new load, so
// a later placement can find one ready. The banner view is made once and then shown and hidden.
#include <cstdint>
#include <memory>
#include <string>

#include "ads/BannerAdPos.h"
#include "platform/ads/AdNetworkA.h"
#include "platform/engine/Component.h"

class AdmobMonetization : public dl::Component {
 public:
  using BannerAdPos = ::BannerAdPos;

  // Set by the ad manager.
  std::string AdmobInterstitialAd;
  std::string AdmobBannerAd;
  std::string AdmobRewardedAd;
  std::shared_ptr<dl::ads::BannerView> bannerAd;  // made at its first show
  int32_t width = 0;
  int32_t height = 0;
  BannerAdPos BannerAdPosition = BannerAdPos::BOTTOM;
  dl::ads::AdPosition BannerAdPOSITIONS = dl::ads::AdPosition::Bottom;
  std::shared_ptr<dl::ads::RewardedAd> rewardedAd;
  std::shared_ptr<dl::ads::InterstitialAd> interstitial;

  void LoadInterstitialAdmob();
  // False also when no object exists; then a fresh load has already started.
  bool AdmobInterstitialLoaded();
  void ShowInterstitialAdmob();
  void LoadRewardedVideoAdmob();
  bool AdmobRewardedLoaded();
  void ShowRewardedVideoAdmob();
  // Only views made afterwards take the position.
  void AssignBannerPoitions();
  void ShowBanner();
  void DestroyBanner();

  // SDK event handlers.
  void Interstitial_OnAdClosed();
  void HandleRewardBasedVideoRewarded(const dl::ads::Reward& reward);
  void HandleRewardBasedVideoClosed();

 private:
  void RequestInterstitialAds();
  void RequestRewardBasedVideo();
  dl::ads::AdNetworkA& Sdk();
};

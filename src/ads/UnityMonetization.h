#pragma once
// Adapter for ad network B: interstitials (the default placement), rewarded videos and the
// standard banner, by placement. The network is initialised on the adapter's first frame, after
// the ad manager has handed it the game id.
#include <cstdint>
#include <string>
#include <vector>

#include "ads/BannerAdPos.h"
#include "core/GameData.h"
#include "platform/ads/AdNetworkB.h"
#include "platform/engine/Component.h"

class UnityMonetization : public dl::Component {
 public:
  using BannerAdPos = ::BannerAdPos;

  OptString UnityGameId;  // set by the ad manager from its UnityId
  std::string RewardedPlacementId = "rewardedVideo";
  std::string BannerPlacementId = "bannerPlacement";
  BannerAdPos BannerAdPosition = BannerAdPos::BOTTOM;

  void Start() override;

  bool UnityInterstitialLoaded();
  void ShowInterstitialUnity();
  bool UnityRewardedLoaded();
  void ShowRewardedVideoUnity();
  void HandleShowResult(dl::ads::ShowResult result);
  void SetBannerPosition();
  // Each call starts its own wait for the banner placement; none is stopped by a later one.
  void ShowBanner();
  // Hides the banner and stops every wait still pending, so that none shows it again later.
  void DestoryBanner();

 private:
  dl::Task ShowBannerWhenReady();
  std::vector<uint64_t> bannerRoutines_;  // waits started by ShowBanner; stopping an ended one is harmless
  dl::ads::AdNetworkB& Sdk();
};

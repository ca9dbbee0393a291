#pragma once
// Adapter for the large banner: always a network A banner view of its own, made at its first
// show with the position derived before it, then only shown and hidden.
#include <cstdint>
#include <memory>

#include "ads/BigBannerAdPos.h"
#include "core/GameData.h"
#include "platform/ads/AdNetworkA.h"
#include "platform/engine/Component.h"

class BigBannerAd : public dl::Component {
 public:
  using BigBannerPos = ::BigBannerAdPos;

  std::shared_ptr<dl::ads::BannerView> BigBanner;  // made at its first show
  OptString BigBannerAdId;                         // set by the ad manager
  int32_t width = 0;
  int32_t height = 0;
  BigBannerPos BigBannerAdPosition = BigBannerPos::TOPLEFT;
  dl::ads::AdPosition BigBannerAdPOSITIONS = dl::ads::AdPosition::Bottom;

  void AssignBigBannerPoitions();
  void ShowBigBannerAd();
  void HideBigBannerAd();
};

/*
 * Translates the chosen corner into an SDK position, then builds, shows and hides one view; the
 * translation must run before the first show, since id, size and position are read only at
 * creation.
 */
#include "ads/BigBannerAd.h"

using dl::ads::AdPosition;

void BigBannerAd::AssignBigBannerPoitions() {
  switch (BigBannerAdPosition) {
    case BigBannerPos::TOPLEFT:
      BigBannerAdPOSITIONS = AdPosition::TopLeft;
      break;
    case BigBannerPos::TOPRIGHT:
      BigBannerAdPOSITIONS = AdPosition::TopRight;
      break;
    case BigBannerPos::BOTTOMLEFT:
      BigBannerAdPOSITIONS = AdPosition::BottomLeft;
      break;
    case BigBannerPos::BOTTOMRIGHT:
      BigBannerAdPOSITIONS = AdPosition::BottomRight;
      break;
    default:
      break;  // outside the table: keep the position
  }
}

void BigBannerAd::ShowBigBannerAd() {
  if (BigBanner) {
    BigBanner->Show();
    return;
  }
  dl::ads::AdRequest request = dl::ads::AdRequest::Builder().Build();
  BigBanner = dl::ads::AdNetworkA::Get(engine()).NewBannerView(
      BigBannerAdId.value_or(""), dl::ads::AdSize{width, height}, BigBannerAdPOSITIONS);
  BigBanner->LoadAd(request);
}

void BigBannerAd::HideBigBannerAd() {
  // Hiding before the first show does nothing, since no view exists yet.
  if (BigBanner) BigBanner->Hide();
}

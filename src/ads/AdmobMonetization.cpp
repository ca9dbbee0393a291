/*
 * Creates network A ad objects through the engine's SDK instance and wires their events back to
 * this component. Each full-screen request replaces the member object, subscribes to its events
 * and only then loads it; closing an ad leads back into the same request path. A payout is passed
 * on to the ad manager. The banner path is separate: it subscribes to nothing and keeps its one
 * view.
 */
#include "ads/AdmobMonetization.h"

#include "ads/MonetizationManager.h"
#include "platform/engine/GameObject.h"

using dl::ads::AdPosition;

dl::ads::AdNetworkA& AdmobMonetization::Sdk() {
  return dl::ads::AdNetworkA::Get(engine());
}

void AdmobMonetization::LoadInterstitialAdmob() {
  RequestInterstitialAds();
}

void AdmobMonetization::RequestInterstitialAds() {
  // The previous object is dropped; the SDK releases it once nothing holds it.
  interstitial = Sdk().NewInterstitialAd(AdmobInterstitialAd);
  dl::ads::AdRequest request = dl::ads::AdRequest::Builder().Build();
  // SDK events may outlive this adapter: reach it through a handle.
  dl::Handle<AdmobMonetization> self(this);
  // The handler is attached before LoadAd, so it is in place however soon the events come.
  interstitial->OnAdClosed += [self] {
    if (auto* a = self.Get()) a->Interstitial_OnAdClosed();
  };
  interstitial->LoadAd(request);
}

bool AdmobMonetization::AdmobInterstitialLoaded() {
  if (interstitial && interstitial->IsLoaded()) return true;
  // The question has a side effect: a false answer discards the current object, and loading begins
  // again with a new one.
  RequestInterstitialAds();
  return false;
}

void AdmobMonetization::ShowInterstitialAdmob() {
  if (interstitial) interstitial->Show();
}

void AdmobMonetization::Interstitial_OnAdClosed() {
  RequestInterstitialAds();
}

void AdmobMonetization::LoadRewardedVideoAdmob() {
  RequestRewardBasedVideo();
}

void AdmobMonetization::RequestRewardBasedVideo() {
  rewardedAd = Sdk().NewRewardedAd(AdmobRewardedAd);
  dl::Handle<AdmobMonetization> self(this);
  // Payout and close are separate events: only this one grants the reward, while the close handler
  // merely loads the next video.
  rewardedAd->OnUserEarnedReward += [self](dl::ads::Reward r) {
    if (auto* a = self.Get()) a->HandleRewardBasedVideoRewarded(r);
  };
  rewardedAd->OnAdClosed += [self] {
    if (auto* a = self.Get()) a->HandleRewardBasedVideoClosed();
  };
  dl::ads::AdRequest request = dl::ads::AdRequest::Builder().Build();
  rewardedAd->LoadAd(request);
}

bool AdmobMonetization::AdmobRewardedLoaded() {
  if (rewardedAd && rewardedAd->IsLoaded()) return true;
  RequestRewardBasedVideo();
  return false;
}

void AdmobMonetization::ShowRewardedVideoAdmob() {
  if (rewardedAd) rewardedAd->Show();
}

void AdmobMonetization::HandleRewardBasedVideoRewarded(const dl::ads::Reward&) {
  // With no living manager the payout is dropped.
  if (MonetizationManager::instance) MonetizationManager::instance->RewardedVideoComplete();
}

void AdmobMonetization::HandleRewardBasedVideoClosed() {
  RequestRewardBasedVideo();
}

void AdmobMonetization::AssignBannerPoitions() {
  switch (BannerAdPosition) {
    case BannerAdPos::BOTTOM:
      BannerAdPOSITIONS = AdPosition::Bottom;
      break;
    case BannerAdPos::BOTTOMLEFT:
      BannerAdPOSITIONS = AdPosition::BottomLeft;
      break;
    case BannerAdPos::BOTTOMRIGHT:
      BannerAdPOSITIONS = AdPosition::BottomRight;
      break;
    case BannerAdPos::TOP:
      BannerAdPOSITIONS = AdPosition::Top;
      break;
    case BannerAdPos::TOPLEFT:
      BannerAdPOSITIONS = AdPosition::TopLeft;
      break;
    case BannerAdPos::TOPRIGHT:
      BannerAdPOSITIONS = AdPosition::TopRight;
      break;
    default:
      break;  // outside the table: keep the position
  }
}

void AdmobMonetization::ShowBanner() {
  if (bannerAd) {
    bannerAd->Show();
    return;
  }
  // Id, size and position are read once, here. Width and height start at 0, so the manager must
  // have set them before the first show.
  bannerAd = Sdk().NewBannerView(AdmobBannerAd, dl::ads::AdSize{width, height}, BannerAdPOSITIONS);
  dl::ads::AdRequest request = dl::ads::AdRequest::Builder().Build();
  bannerAd->LoadAd(request);  // on screen once loaded
}

void AdmobMonetization::DestroyBanner() {
  if (bannerAd) bannerAd->Hide();  // kept for the next ShowBanner()
}

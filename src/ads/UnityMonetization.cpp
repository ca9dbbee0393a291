/*
 * Forwards interstitial, rewarded video and banner requests to the network's SDK object, which is
 * fetched from the engine at each use. Rewarded results come back through a callback, and a
 * finished video is passed on to the MonetizationManager. Banners wait in coroutines until their
 * placement is ready, and the stored routine ids let DestoryBanner cancel those waits.
 */
#include "ads/UnityMonetization.h"

#include "ads/MonetizationManager.h"
#include "platform/engine/Log.h"

using dl::ads::BannerPosition;

dl::ads::AdNetworkB& UnityMonetization::Sdk() {
  return dl::ads::AdNetworkB::Get(engine());
}

void UnityMonetization::Start() {
  Sdk().Initialize(UnityGameId.value_or(""), /*testMode=*/false);
}

bool UnityMonetization::UnityInterstitialLoaded() {
  return Sdk().IsReady();
}

void UnityMonetization::ShowInterstitialUnity() {
  Sdk().Show();
}

bool UnityMonetization::UnityRewardedLoaded() {
  return Sdk().IsReady(RewardedPlacementId);
}

void UnityMonetization::ShowRewardedVideoUnity() {
  // When no video is ready the call ends without a callback, so no result is logged and no reward
  // is paid.
  if (!Sdk().IsReady(RewardedPlacementId)) return;
  // The callback holds a handle instead of this, so a result that arrives after the component is
  // gone is ignored.
  dl::Handle<UnityMonetization> self(this);
  dl::ads::ShowOptions options;
  options.resultCallback = [self](dl::ads::ShowResult r) {
    if (auto* u = self.Get()) u->HandleShowResult(r);
  };
  Sdk().Show(RewardedPlacementId, options);
}

void UnityMonetization::HandleShowResult(dl::ads::ShowResult result) {
  switch (result) {
    case dl::ads::ShowResult::Failed:
      dl::Log::Write("The ad failed to be shown.");
      break;
    case dl::ads::ShowResult::Skipped:
      dl::Log::Write("The ad was skipped before reaching the end.");
      break;
    // The only result that leads to a reward, and only while a manager instance exists.
    case dl::ads::ShowResult::Finished:
      if (MonetizationManager::instance) MonetizationManager::instance->RewardedVideoComplete();
      break;
  }
}

void UnityMonetization::SetBannerPosition() {
  auto& banner = Sdk().Banner();
  switch (BannerAdPosition) {
    case BannerAdPos::BOTTOM:
      banner.SetPosition(BannerPosition::BottomCenter);
      break;
    case BannerAdPos::BOTTOMLEFT:
      banner.SetPosition(BannerPosition::BottomLeft);
      break;
    case BannerAdPos::BOTTOMRIGHT:
      banner.SetPosition(BannerPosition::BottomRight);
      break;
    case BannerAdPos::TOP:
      banner.SetPosition(BannerPosition::TopCenter);
      break;
    case BannerAdPos::TOPLEFT:
      banner.SetPosition(BannerPosition::TopLeft);
      break;
    case BannerAdPos::TOPRIGHT:
      banner.SetPosition(BannerPosition::TopRight);
      break;
    default:
      break;  // outside the table: no position is set
  }
}

void UnityMonetization::ShowBanner() {
  // An id of 0 is not kept; any other id is stored so that DestoryBanner can stop the routine.
  if (const uint64_t id = StartCoroutine(ShowBannerWhenReady())) bannerRoutines_.push_back(id);
}

// Checks before the first wait, so a ready placement shows without delay. Otherwise it polls every
// half second: one that becomes ready after 1.2 s is shown at about 1.5 s.
dl::Task UnityMonetization::ShowBannerWhenReady() {
  // Game time: the waits stand still while the time scale is 0.
  while (!Sdk().IsReady(BannerPlacementId)) co_await dl::WaitForSeconds(0.5);
  Sdk().Banner().Show(BannerPlacementId);
}

void UnityMonetization::DestoryBanner() {
  // A routine still waiting for the placement would bring the banner back on a screen that hid it.
  for (const uint64_t id : bannerRoutines_) StopCoroutine(id);
  bannerRoutines_.clear();
  Sdk().Banner().Hide(/*destroy=*/false);
}

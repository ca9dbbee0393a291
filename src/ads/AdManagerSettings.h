#pragma once
// The ad manager's scene-editor values, kept as data (data/ad_manager.json): the network ids, the
// banner sizes and positions, and IsTesting. The remote configuration's address comes from
// data/ads.json (AdConfigUrl).
#include <memory>
#include <string>

#include "ads/BannerAdPos.h"
#include "ads/BigBannerAdPos.h"
#include "core/GameData.h"

namespace dl {
class Engine;
}
class MonetizationManager;

struct AdManagerSettings {
  std::string UnityId;
  std::string AdmobInterstitialId;
  std::string AdmobRewardedId;
  std::string AdmobBannerId;
  std::string BigBannerAdId;
  BannerAdPos BannerAdPosition = BannerAdPos::BOTTOM;
  int BannerWidth = 320;
  int BannerHeight = 50;
  BigBannerAdPos BigBannerAdPosition = BigBannerAdPos::TOPLEFT;
  int BigBannerWidth = 300;
  int BigBannerHeight = 250;
  bool IsTesting = false;

  // Unknown keys, wrong types, unknown position names and sizes outside 1..2000 are errors;
  // `out` is left as it was then.
  static bool Parse(const std::string& jsonText, AdManagerSettings& out, std::string* error);
  static bool Load(const std::string& path, AdManagerSettings& out, std::string* error);

  void ApplyTo(MonetizationManager& manager) const;
};

// Builds the ad manager's object for the "Loading" scene: values from data/ad_manager.json (the
// built-in ones, logged, if it cannot be read), the configuration address from AdConfigUrl(), and
// the run's record. Call it from the scene's builder.
MonetizationManager* CreateMonetizationManager(dl::Engine& engine, std::shared_ptr<GameData> gdata);

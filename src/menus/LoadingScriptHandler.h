#pragma once
// The loading screen ("Loading"): every move between the front-end screens and into a level
// passes through it. It fills a progress bar over a fixed time, places the ads that belong to
// the moment, and when the time is up loads the next scene. GameManager's flow flags decide
// which scene, how long and which ads:
//
//   first loading screen of the run  10 s  -> "MainMenu"         (music; ads loaded at 2 s, shown at 3 s)
//   coming from the main menu          4 s  -> "WeaponSelection"  (large banner)
//   coming from the weapon screen      4 s  -> "LevelSelection"   (banner, large banner)
//   a level was chosen                 5 s  -> "GameplayZ"        (level-to-loading interstitial at once)
//
// The bar's fill is the progress, so it reaches 100 % as the next scene is asked for. Ad calls
// are fire-and-forget: whatever the ad layer does never changes the timing.
#include <memory>

#include "core/GameData.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace dl {
class Image;
}

class LoadingScriptHandler : public dl::Component {
 public:
  static constexpr double kFirstRunSeconds = 10.0;
  static constexpr double kWeaponScreenSeconds = 4.0;
  static constexpr double kLevelSelectionSeconds = 4.0;
  static constexpr double kLevelSeconds = 5.0;
  static constexpr double kLoadAdsDelay = 2.0;
  static constexpr double kShowAdsDelay = 3.0;

  std::shared_ptr<GameData> Gdata;
  dl::Handle<dl::GameObject> title;          // not used by code
  dl::Handle<dl::GameObject> logo;           // not used by code
  dl::Handle<dl::GameObject> loading;        // carries the progress bar's image (fill 0..1)
  dl::Handle<dl::GameObject> loadingCircle;  // spinner; may be absent
  dl::Handle<dl::Text> LoadingText;          // the progress as "NN %"
  float value = 0.0f;                        // the last percentage shown, 0..100

  LoadingScriptHandler() { Think(dl::ThinkUpdate); }

  void Start() override;
  void Update() override;

  // The label's text for a fill amount: whole percent, truncated, then " %" (0.999 -> "99 %").
  static std::string PercentLabel(float fill);

 private:
  dl::Task FirstRunSequence();
  dl::Task WeaponScreenSequence();
  dl::Task LevelSelectionSequence();
  dl::Task LevelSequence();
  dl::Task LeaveAfter(double seconds, const char* scene);
  void LoadAds();
  void ShowNecessaryAds();
  void FillTo(float target, double seconds);
  dl::Image* Bar() const;
};

/*
 * Chooses the next scene from GameManager's flags, fills the bar over that route's time and
 * changes scene when it is up. Each visit sets the flags for the one after: first run to the main
 * menu, then the weapon screen, then level selection, and with no flag left, gameplay. Update only
 * copies the bar's fill into the label. Ads run alongside, and no route waits for them.
 */
#include "menus/LoadingScriptHandler.h"

#include <cmath>
#include <string>

#include "ads/MonetizationManager.h"
#include "core/AudioClipsSource.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace {

// The ad layer is fire-and-forget from here: a run without it still moves on.
MonetizationManager* Ads() {
  return MonetizationManager::instance.Get();
}

}  // namespace

// Truncates rather than rounds, so a fill of 0.999 reads 99 % and 100 % appears only when the bar
// is full.
std::string LoadingScriptHandler::PercentLabel(float fill) {
  const auto percent = static_cast<int>(std::trunc(fill * 100.0f));
  return std::to_string(percent) + " %";
}

// Null when the bar object is gone or has no Image; callers then skip the fill or read it as 0.
dl::Image* LoadingScriptHandler::Bar() const {
  dl::GameObject* bar = loading.Get();
  return bar ? bar->GetComponent<dl::Image>() : nullptr;
}

void LoadingScriptHandler::FillTo(float target, double seconds) {
  if (dl::Image* bar = Bar()) dl::Tween::Fill(bar, target, static_cast<float>(seconds));
}

void LoadingScriptHandler::Start() {
  GameManager& gm = *GameManager::Instance;

  // On the first run the ads are loaded and shown by two delayed calls; later visits only clear a
  // big banner left from the screen before.
  if (gm.Firsttimecheck) {
    Invoke("LoadAds", kLoadAdsDelay, [this] { LoadAds(); });
    Invoke("ShowNecessaryAds", kShowAdsDelay, [this] { ShowNecessaryAds(); });
  } else if (MonetizationManager* ads = Ads()) {
    ads->HideBigBanner();
  }

  if (gm.Firsttimecheck) {
    FillTo(1.0f, kFirstRunSeconds);
    StartCoroutine(FirstRunSequence());
    dl::AudioUtility& audio = dl::AudioUtility::Instance();
    if (AudioClipsSource* clips = AudioClipsSource::Instance.Get())
      audio.PlayBackgroundMusic(clips->MainMenuClip);
    audio.Play();
    // Sends the next visit down the weapon-screen branch, once the player leaves the main menu.
    gm.CheckMainMenutoGunSelection = true;
  } else if (gm.CheckMainMenutoGunSelection) {
    FillTo(1.0f, kWeaponScreenSeconds);
    // The flag is used up and the next one raised, so the following visit goes to level selection
    // instead of here again.
    gm.CheckMainMenutoGunSelection = false;
    gm.CheckGunSelectiontoLevel = true;
    StartCoroutine(WeaponScreenSequence());
    if (MonetizationManager* ads = Ads()) ads->ShowBigBanner(gm.Gdata->SecondLoadingScreenNativeAd);
  } else if (gm.CheckGunSelectiontoLevel) {
    StartCoroutine(LevelSelectionSequence());
    if (MonetizationManager* ads = Ads()) {
      ads->ShowBanner(gm.Gdata->OtherBanner);
      ads->ShowBigBanner(gm.Gdata->SecondLoadingScreenNativeAd);
    }
    FillTo(1.0f, kLevelSelectionSeconds);
    // With this flag down as well, the next visit falls through to gameplay unless another screen
    // raises a flag first.
    gm.CheckGunSelectiontoLevel = false;
  } else {
    if (MonetizationManager* ads = Ads()) ads->ShowInterstitialLevelToLoading();
    FillTo(1.0f, kLevelSeconds);
    if (MonetizationManager* ads = Ads()) ads->ShowBigBanner(gm.Gdata->SecondLoadingScreenNativeAd);
    StartCoroutine(LevelSequence());
  }

  // Cleared only after both tests above have read it; cleared between them, the first run would
  // start its ads but take another route.
  gm.Firsttimecheck = false;
}

// Callers pass the same time they gave the bar, so the bar is full as the scene changes. The
// coroutine keeps only the pointer to the scene name across the wait, so the name must outlive it,
// as the scene constants do. The big banner is hidden first so that it does not stay over the next
// screen.
dl::Task LoadingScriptHandler::LeaveAfter(double seconds, const char* scene) {
  co_await dl::WaitForSeconds(seconds);
  if (MonetizationManager* ads = Ads()) ads->HideBigBanner();
  GameManager::Instance->ChangeScene(scene);
}

dl::Task LoadingScriptHandler::FirstRunSequence() {
  return LeaveAfter(kFirstRunSeconds, scenes::kMainMenu);
}
dl::Task LoadingScriptHandler::WeaponScreenSequence() {
  return LeaveAfter(kWeaponScreenSeconds, scenes::kWeaponSelection);
}
dl::Task LoadingScriptHandler::LevelSelectionSequence() {
  return LeaveAfter(kLevelSelectionSeconds, scenes::kLevelSelection);
}
dl::Task LoadingScriptHandler::LevelSequence() {
  return LeaveAfter(kLevelSeconds, scenes::kGameplay);
}

void LoadingScriptHandler::LoadAds() {
  MonetizationManager* ads = Ads();
  if (!ads) return;
  ads->LoadInterstitialMediation();
  ads->LoadBigBanner();
  ads->LoadBanner();
  ads->LoadRewardedVideoMediation();
}

// Shows nothing without this component's own Gdata, even when the ad layer is present, because the
// banner settings come from that record.
void LoadingScriptHandler::ShowNecessaryAds() {
  MonetizationManager* ads = Ads();
  if (!ads || !Gdata) return;
  ads->ShowBigBanner(Gdata->FirstLoadingScreenNativeAd);
  ads->ShowBanner(Gdata->OtherBanner);
}

void LoadingScriptHandler::Update() {
  if (dl::GameObject* spinner = loadingCircle.Get()) spinner->transform().Rotate({0.0f, 0.0f, -1.0f});
  // The percentage is read from the bar's current fill rather than counted separately, so the
  // label and the bar agree; a missing bar reads 0 %.
  const dl::Image* bar = Bar();
  const float fill = bar ? bar->fillAmount() : 0.0f;
  value = std::trunc(fill * 100.0f);
  if (dl::Text* label = LoadingText.Get()) label->text = PercentLabel(fill);
}

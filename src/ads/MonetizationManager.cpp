#include "ads/MonetizationManager.h"

#include "platform/engine/Log.h"

#include "ads/AdConfigUrl.h"
#include "ads/AdRewardHandlers.h"
#include "ads/RemoteAdConfig.h"
#include "core/SceneNames.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {
// Priority texts must match these exactly; the comparison is case sensitive, so "admob" names no
// network.
constexpr const char* kAdmob = "Admob";
constexpr const char* kUnity = "Unity";
}  // namespace

GameData& MonetizationManager::Data() {
  DL_ASSERT(Gdata, "MonetizationManager needs its GameData record (set it when building the scene)");
  return *Gdata;
}

// --- Lifecycle -----------------------------------------------------------------------------------

void MonetizationManager::Awake() {
  gameObject()->DontDestroyOnLoad();
  // An empty handle, at the first start or after the former manager was destroyed, lets this one
  // take the role.
  if (instance && instance.Get() != this) {
    engine().Destroy(gameObject());  // a later copy: it never starts
    return;
  }
  instance = this;
}

void MonetizationManager::Start() {
  if (instance.Get() != this) return;

  AdmobV = gameObject()->AddComponent<AdmobMonetization>();
  UnityV = gameObject()->AddComponent<UnityMonetization>();
  BB = gameObject()->AddComponent<BigBannerAd>();

  AdmobV->AdmobInterstitialAd = IsTesting ? InterstitialTestID : AdmobInterstitialId;
  AdmobV->AdmobRewardedAd = IsTesting ? RewardedTestID : AdmobRewardedId;
  AdmobV->AdmobBannerAd = IsTesting ? BannerTestID : AdmobBannerId;
  AdmobV->width = BannerWidth;
  AdmobV->height = BannerHeight;

  UnityV->UnityGameId = UnityId;  // whatever IsTesting says

  BB->BigBannerAdId = IsTesting ? BigBannerTestID : BigBannerAdId;
  BB->width = BigBannerWidth;
  BB->height = BigBannerHeight;

  BannerPosition();
  BigBannerPosition();
  HoldLevelBehindFullscreenAds();

  // Blocks until the download ends (bounded by the client's time limits).
  if (!GdataInititalizationFromServer()) return;
  Invoke("DownloadImage", 1.0, [this] { DownloadImage(); });
  dl::Log::Write("Campaign picture download scheduled in 1 s");
}

void MonetizationManager::HoldLevelBehindFullscreenAds() {
  // No game time passes in a level while a full-screen ad covers it: the objectives' countdown,
  // the level timer, a continue's 10 s and the enemies all wait until the player closes the ad,
  // however long they leave it (or its end screen) up. Other scenes run on behind their ads.
  dl::Engine* e = &engine();  // the hold belongs to the engine, which outlives it
  e->SetGameClockHold([e] { return e->activeScene() == scenes::kGameplay && FullscreenAdShowing(*e); });
}

bool MonetizationManager::FullscreenAdShowing(dl::Engine& engine) {
  return dl::ads::AdScreenCovered(engine);
}

bool MonetizationManager::DroppedBehindShowingAd(const char* what) {
  // One full-screen ad at a time across both networks: the one on screen is closed by the player
  // before anything else may cover the game, or they would close one and find another beneath.
  if (!FullscreenAdShowing(engine())) return false;
  dl::Log::Write(std::string("ads: ") + what + " dropped: another full-screen ad is on screen");
  return true;
}

bool MonetizationManager::GdataInititalizationFromServer() {
  AdConfigFetch fetched = ::GdataInititalizationFromServer(url, Data());
  if (!fetched.download.ok && !url.empty())
    dl::Log::Trace("ads: the ad configuration at " + url + " did not arrive: " + fetched.download.error);
  // A host that accepts and never answers would leave this run without ads for nothing: the
  // bundled configuration stands in for it.
  const std::string bundled = BundledAdConfigUrl();
  if (fetched.download.timedOut && url != bundled) {
    dl::Log::Trace("ads: no answer within 3 s; using the bundled ad configuration");
    fetched = ::GdataInititalizationFromServer(bundled, Data());
  }
  return fetched.ScheduleCampaignDownload();
}

void MonetizationManager::BannerPosition() {
  const auto v = static_cast<int32_t>(BannerAdPosition);
  if (v < 0 || v > 5) return;  // the adapters keep BOTTOM
  AdmobV->BannerAdPosition = BannerAdPosition;
  UnityV->BannerAdPosition = BannerAdPosition;
}

void MonetizationManager::BigBannerPosition() {
  switch (static_cast<int32_t>(BigBannerAdPosition)) {
    case 0:
      BB->BigBannerAdPosition = BigBannerAd::BigBannerPos::TOPLEFT;
      break;
    case 1:
      BB->BigBannerAdPosition = BigBannerAd::BigBannerPos::TOPRIGHT;
      break;
    case 2:
      BB->BigBannerAdPosition = BigBannerAd::BigBannerPos::BOTTOMLEFT;
      break;
    // Unlike BannerPosition, this does not ignore values outside the table: 3, 7 and -1 all end as
    // BOTTOMRIGHT.
    default:
      BB->BigBannerAdPosition = BigBannerAd::BigBannerPos::BOTTOMRIGHT;
      break;
  }
}

// --- Interstitials -------------------------------------------------------------------------------

void MonetizationManager::ShowInterstitialMainMenuToLevel() {
  GameData& g = Data();
  // With both switches on, chk makes the two kinds take turns: the first call opens the panel and
  // clears chk, the second asks for an interstitial and sets it, the third opens the panel again.
  if (g.ShowCompaign && chk) {
    chk = false;
    ShowCrossPromo();
    return;
  }
  if (!g.PlayButtonInstertial) return;  // chk stays as it is
  chk = true;
  AdPlacement = WhichAdPlacementCall::MainMenuToLevel;
  PriorityInterstitialCheck();
}

void MonetizationManager::ShowInterstitialLevelToLoading() {
  if (!Data().LevelButtonInstertitial) return;
  AdPlacement = WhichAdPlacementCall::LevelToLoading;
  PriorityInterstitialCheck();
}

void MonetizationManager::ShowInterstitialMediationPauseBtn() {
  if (!Data().PauseButtonInstertial) return;
  AdPlacement = WhichAdPlacementCall::Pause;
  PriorityInterstitialCheck();
}

void MonetizationManager::ShowInterstitialMediationLevelComplete() {
  if (!Data().LevelCompleteInstertial) return;
  AdPlacement = WhichAdPlacementCall::LevelComplete;
  PriorityInterstitialCheck();
}

void MonetizationManager::ShowInterstitialMediationLevelFail() {
  if (!Data().LevelFailInstertial) return;
  AdPlacement = WhichAdPlacementCall::LevelFail;
  PriorityInterstitialCheck();
}

void MonetizationManager::ShowInterstitialMediationGamePlayToMainMenu() {
  GameData& g = Data();
  // There is no taking turns here: while GPtoMM is set, the panel replaces the interstitial on
  // each call, and the attempt counter is not touched.
  if (g.GPtoMM) {
    ShowCrossPromo();
    return;
  }
  if (!g.MenuButtonInstertial) return;
  AdPlacement = WhichAdPlacementCall::GamePlayToMainMenu;
  PriorityInterstitialCheck();
}

void MonetizationManager::PriorityInterstitialCheck() {
  if (DroppedBehindShowingAd(PlacementName(AdPlacement))) return;
  static constexpr FullscreenCalls kInterstitialCalls{
      &AdmobMonetization::AdmobInterstitialLoaded, &AdmobMonetization::ShowInterstitialAdmob,
      &UnityMonetization::UnityInterstitialLoaded, &UnityMonetization::ShowInterstitialUnity};
  const GameData& g = Data();
  auto mediate = [&](const OptString& first, const OptString& second) {
    Mediate(countInterstitialPriority, Interstitialpriorirty, first, second, kInterstitialCalls);
  };
  switch (AdPlacement) {
    case WhichAdPlacementCall::MainMenuToLevel:
      return mediate(g.FirstPriorityMainMenuToLevel, g.SecondPriorityMainMenuToLevel);
    case WhichAdPlacementCall::LevelToLoading:
      return mediate(g.FirstPriorityLevelToLoading, g.SecondPriorityLevelToLoading);
    case WhichAdPlacementCall::Pause:
      return mediate(g.FirstPriorityPause, g.SecondPriorityPause);
    case WhichAdPlacementCall::LevelComplete:
      return mediate(g.FirstPriorityLevelComplete, g.SecondPriorityLevelComplete);
    case WhichAdPlacementCall::LevelFail:
      return mediate(g.FirstPriorityLevelFail, g.SecondPriorityLevelFail);
    case WhichAdPlacementCall::GamePlayToMainMenu:
      return mediate(g.FirstPriorityGamePlayToMainMenu, g.SecondPriorityGamePlayToMainMenu);
  }
  // Any other value stops the chain.
}

// Take counter 0 with "Admob" first and "Unity" second. If Admob is not ready, the loop goes round
// with the counter at 1 and tries Unity; if that is ready, the counter returns to 0 and the ad
// shows. If neither is ready, the third pass finds 2, resets to 0 and returns, so a call makes at
// most three passes.
void MonetizationManager::Mediate(int32_t& counter, OptString& priority, const OptString& first,
                                  const OptString& second, const FullscreenCalls& calls) {
  for (;;) {
    const int32_t n = counter;
    // Advanced before the attempt, so an early return leaves the next step stored. An absent first
    // name at 0 leaves 1, and the next call begins with its second name; an absent second name
    // leaves 2, and the next call only resets the counter.
    counter = n + 1;
    if (n == 0) {
      priority = first;
    } else if (n == 1) {
      priority = second;
    } else {
      counter = 0;  // both steps tried: give up
      return;
    }
    const OptString v = priority;
    if (!v) return;  // names no network: the counter stays for the next call
    // A missing adapter counts as not ready; a network that is not ready passes to the next step.
    if (*v == kAdmob) {
      // Asking network A also starts a new load when the answer is false, so falling through to
      // Unity still prepares an ad for later.
      if (AdmobV && (AdmobV.Get()->*calls.admobReady)()) {
        // Reset before showing, so a request made from within the show call would start at the
        // first network again.
        counter = 0;
        (AdmobV.Get()->*calls.admobShow)();
        return;
      }
    } else if (*v == kUnity) {
      if (UnityV && (UnityV.Get()->*calls.unityReady)()) {
        counter = 0;
        (UnityV.Get()->*calls.unityShow)();
        return;
      }
    } else {
      return;  // any other text names no network: the counter stays
    }
  }
}

// --- Rewarded videos -----------------------------------------------------------------------------

void MonetizationManager::ShowRewardedVideoMediation() {
  if (!Data().RewardedVideoServer) return;
  PriorityRewarded();
}

void MonetizationManager::PriorityRewarded() {
  if (DroppedBehindShowingAd("the rewarded video")) return;
  static constexpr FullscreenCalls kRewardedCalls{
      &AdmobMonetization::AdmobRewardedLoaded, &AdmobMonetization::ShowRewardedVideoAdmob,
      &UnityMonetization::UnityRewardedLoaded, &UnityMonetization::ShowRewardedVideoUnity};
  const GameData& g = Data();
  Mediate(countRewardedPriority, Rewardedpriorirty, g.FirstPriorityRewarded, g.SecondPriorityRewarded,
          kRewardedCalls);
}

void MonetizationManager::RewardedVideoComplete() {
  const std::string& scene = engine().activeScene();
  if (scene == scenes::kGameplay) {
    // The result is ignored: with no living owner registered, the reward is dropped.
    AdRewardHandlers::OnWatchVideoSuccessfullyReward();
  } else if (scene == scenes::kLevelSelection) {
    AdRewardHandlers::OnSucessfullyWatchVideo();
  }
  // Any other scene: the reward goes nowhere.
}

// --- Banners -------------------------------------------------------------------------------------

void MonetizationManager::ShowBanner(bool BannerCheck) {
  // False means hide, not "do nothing", so a caller can pass its switch straight in.
  if (!BannerCheck) return DestroyBanner();
  PriorityBanner(Data().FirstPriorityBanner);
}

// Readiness is not asked and no second name is tried; an absent or unknown name shows nothing.
void MonetizationManager::PriorityBanner(const OptString& priority) {
  if (!priority) return;
  if (*priority == kAdmob) {
    if (AdmobV) AdmobV->ShowBanner();
  } else if (*priority == kUnity) {
    if (UnityV) UnityV->ShowBanner();
  }
}

void MonetizationManager::DestroyBanner() {
  // Hidden, not destroyed: the next show brings the same banner back.
  const OptString& p = Data().FirstPriorityBanner;
  // Hiding goes by the name now in the record, so it reaches the visible banner only if that name
  // is unchanged since the show.
  if (!p) return;
  if (*p == kAdmob) {
    if (AdmobV) AdmobV->DestroyBanner();
  } else if (*p == kUnity) {
    if (UnityV) UnityV->DestoryBanner();
  }
}

void MonetizationManager::ShowBigBanner(bool GdataCheck) {
  if (!GdataCheck) return HideBigBanner();
  if (BB) BB->ShowBigBannerAd();
}

void MonetizationManager::HideBigBanner() {
  if (BB) BB->HideBigBannerAd();
}

// --- Preloading ----------------------------------------------------------------------------------

void MonetizationManager::LoadInterstitialMediation() {
  // Only network A is preloaded from here, and likewise for rewarded videos below.
  if (AdmobV) AdmobV->LoadInterstitialAdmob();
}

void MonetizationManager::LoadRewardedVideoMediation() {
  if (AdmobV) AdmobV->LoadRewardedVideoAdmob();
}

void MonetizationManager::LoadBanner() {
  // Despite the name, this loads no banner for network A; it stores the SDK position that the
  // first show will use.
  if (AdmobV) AdmobV->AssignBannerPoitions();
  if (UnityV) UnityV->SetBannerPosition();
}

void MonetizationManager::LoadBigBanner() {
  if (BB) BB->AssignBigBannerPoitions();
}

// --- Cross promotion -----------------------------------------------------------------------------

void MonetizationManager::ShowCrossPromo() {
  // CrossPromotion::Awake fills these hooks; without that component on the object, a panel's turn
  // passes with nothing shown.
  if (crossPromo.ShowCrossPromo) crossPromo.ShowCrossPromo();
}

void MonetizationManager::CloseCrossPromo() {
  if (crossPromo.CloseCrossPromo) crossPromo.CloseCrossPromo();
}

void MonetizationManager::DownloadButton() {
  if (crossPromo.DownloadButton) crossPromo.DownloadButton();
}

void MonetizationManager::DownloadImage() {
  if (crossPromo.DownloadImage) crossPromo.DownloadImage();
}

// The loading screen between the front-end screens: which scene follows, after how long, and
// which ads it places on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ads/MonetizationManager.h"
#include "core/AudioClipsSource.h"
#include "core/GameManager.h"
#include "menus/LoadingScriptHandler.h"
#include "platform/ads/AdNetworkA.h"
#include "platform/audio/AudioUtility.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"
#include "support/EngineTest.h"
#include "support/RecordedAudio.h"

namespace {

using dl::ads::AdKind;

using dltest::Clip;

struct SceneLoad {
  std::string name;
  double at;  // game time
};

// Runs LoadingScriptHandler in a hand-built "Loading" scene and watches where it leads. The scene
// listener logs every reported load with its game time, so loads.back().at is when the current
// scene appeared and delays are measured from there. Ad and flow state is read from the managers'
// static instances. gdata is held here and carries the ad switches from one loading screen to the
// next.
class LoadingScreenTest : public dltest::EngineTest {
 protected:
  std::shared_ptr<GameData> gdata = std::make_shared<GameData>();
  dl::AudioClipPtr menuMusic = Clip("MainMenuClip");
  bool withSpinner = true;
  std::vector<SceneLoad> loads;

  void SetUp() override {
    EngineTest::SetUp();
    dl::Prefs::Get().OpenInMemory();
    dl::AudioOptions silent;
    silent.silent = true;
    dl::AudioUtility::Configure(silent);
    dl::AudioUtility::Shutdown();
    engine.SetSceneListener([this](const std::string& n) { loads.push_back({n, engine.time().time}); });
    engine.RegisterScene("Loading", [this](dl::Engine& e) {
      e.CreateObject("GameManager")->AddComponent<GameManager>()->Gdata = gdata;
      auto* ads = e.CreateObject("MonetizationManager")->AddComponent<MonetizationManager>();
      ads->Gdata = gdata;  // no configuration address: the test sets the switches itself
      auto* clips = e.CreateObject("AudioClipsSource")->AddComponent<AudioClipsSource>();
      clips->MainMenuClip = menuMusic;

      dl::GameObject* canvas = dl::ui::CreateCanvas(e, "LoadingCanvas");
      dl::Image* bar = dl::ui::CreateImage(e, canvas, "LoadingBarFill", {0.5f, 0.2f}, {0, 0}, {600, 24});
      bar->type = dl::ImageType::Filled;
      bar->SetFillAmount(0.0f);
      auto* handler = e.CreateObject("LoadingScriptHandler")->AddComponent<LoadingScriptHandler>();
      handler->Gdata = gdata;
      handler->loading = bar->gameObject();
      handler->LoadingText =
          dl::ui::CreateText(e, canvas, "LoadingPercent", {0.5f, 0.2f}, {0, 40}, {200, 40}, "");
      // The builder reads withSpinner when the scene loads, so a test has to change it before
      // Enter. When it is false the handler's loadingCircle stays unset.
      if (withSpinner)
        handler->loadingCircle =
            dl::ui::CreateImage(e, canvas, "LoadingSpinner", {0.5f, 0.5f}, {0, 0}, {64, 64})->gameObject();
    });
    for (const char* s : {"MainMenu", "WeaponSelection", "LevelSelection", "GameplayZ"})
      engine.RegisterScene(s, [](dl::Engine&) {});
  }
  void TearDown() override {
    dl::AudioUtility::Shutdown();
    EngineTest::TearDown();
  }

  // Loads "Loading" and plays until the next scene has loaded (or `limit` seconds went by).
  double LoadingLeg(double limit = 12.0) {
    Enter();
    // Enter has already logged "Loading", so the last entry is the start and a further entry is
    // the scene that follows. With the default limit the loop gives up after 12 * 60 = 720 frames
    // and the result is -1, which matches no expected duration.
    const double start = loads.back().at;
    const size_t before = loads.size();
    for (int i = 0; i < std::lround(limit * 60) && loads.size() == before; ++i) Frames(1);
    return loads.size() > before ? loads.back().at - start : -1.0;
  }
  // The first loading screen with every ad switch on and network A named first everywhere.
  void Boot() {
    // The switches are set after the screen has started. That is in time, because the first screen
    // turns to its ads two and three seconds in.
    Enter();
    gdata->OtherBanner = gdata->FirstLoadingScreenNativeAd = gdata->SecondLoadingScreenNativeAd = true;
    gdata->LevelButtonInstertitial = true;
    gdata->FirstPriorityBanner = gdata->FirstPriorityLevelToLoading = "Admob";
  }

  // The scene loads at the end of one frame; its components start in the next.
  void Enter() {
    engine.LoadScene("Loading");
    Frames(2);
  }
  LoadingScriptHandler* Handler() { return engine.FindObjectOfType<LoadingScriptHandler>(); }
  MonetizationManager& Ads() { return *MonetizationManager::instance; }
  dl::ads::AdNetworkA& A() { return dl::ads::AdNetworkA::Get(engine); }
  bool BigBannerShowing() { return Ads().BB->BigBanner && Ads().BB->BigBanner->visible(); }
  double Now() const { return engine.time().time; }
};

TEST_F(LoadingScreenTest, FirstRunPlaysMusicPreloadsAtTwoShowsAtThreeAndLeavesAtTen) {
  Boot();
  const double start = loads.back().at;
  EXPECT_EQ(dl::AudioUtility::Instance().currentMusic(), menuMusic) << "menu music starts at once";
  EXPECT_TRUE(GameManager::Instance->CheckMainMenutoGunSelection);
  EXPECT_FALSE(GameManager::Instance->Firsttimecheck);

  struct Moment {
    double at;
    int interstitialLoads;
    bool bigBanner;
  };
  // The times lie 0.05 s either side of the steps at two and three seconds, so a step that comes
  // early or late fails. The rows must ascend, since the loop below can only run the clock
  // forward.
  const Moment kMoments[] = {
      {1.95, 0, false}, {2.05, 1, false}, {2.95, 1, false}, {3.05, 1, true}, {9.9, 1, true}};
  for (const auto& m : kMoments) {
    while (Now() - start < m.at) Frames(1);
    SCOPED_TRACE(m.at);
    EXPECT_EQ(A().stats().loadsStarted[static_cast<int>(AdKind::Interstitial)], m.interstitialLoads);
    EXPECT_EQ(A().stats().loadsStarted[static_cast<int>(AdKind::Rewarded)], m.interstitialLoads);
    EXPECT_EQ(BigBannerShowing(), m.bigBanner);
    EXPECT_EQ(static_cast<bool>(Ads().AdmobV->bannerAd), m.bigBanner) << "the standard banner comes with it";
    EXPECT_EQ(engine.activeScene(), "Loading");
  }
  while (engine.activeScene() == "Loading" && Now() - start < 11) Frames(1);
  EXPECT_EQ(engine.activeScene(), "MainMenu");
  // The clock moves in whole frames and the scene switches at a frame's end, so the arrival may be
  // two steps off but not three.
  EXPECT_NEAR(loads.back().at - start, 10.0, 2.5 * dltest::kStep);
  EXPECT_FALSE(BigBannerShowing()) << "hidden just before the menu loads";
  EXPECT_TRUE(Ads().AdmobV->bannerAd->visible()) << "the standard banner stays";
}

TEST_F(LoadingScreenTest, EachLegLeadsToItsSceneAfterItsTime) {
  Boot();
  while (engine.activeScene() == "Loading") Frames(1);
  struct Leg {
    const char* next;
    double seconds;
    bool interstitialAtOnce;
  };
  // Play from the menu, confirm on the weapon screen, a level button on level selection.
  const Leg kLegs[] = {
      {"WeaponSelection", 4.0, false}, {"LevelSelection", 4.0, false}, {"GameplayZ", 5.0, true}};
  for (const auto& leg : kLegs) {
    SCOPED_TRACE(leg.next);
    // A different placement is put in first, so finding LevelToLoading after Enter means that this
    // leg's screen set it.
    Ads().AdPlacement = WhichAdPlacementCall::MainMenuToLevel;
    Enter();
    const double start = loads.back().at;
    LoadingScriptHandler* h = Handler();
    ASSERT_NE(h, nullptr);
    // The preload and show timers belong to the first run. The rewarded count of one at the end
    // checks the same from the network's side.
    EXPECT_FALSE(h->IsInvoking("LoadAds"));
    EXPECT_FALSE(h->IsInvoking("ShowNecessaryAds"));
    EXPECT_TRUE(BigBannerShowing()) << "the large banner of the later loading screens";
    EXPECT_EQ(Ads().AdPlacement == WhichAdPlacementCall::LevelToLoading, leg.interstitialAtOnce);
    while (engine.activeScene() == "Loading" && Now() - start < 6) Frames(1);
    EXPECT_EQ(engine.activeScene(), leg.next);
    EXPECT_NEAR(loads.back().at - start, leg.seconds, 2.5 * dltest::kStep);
    EXPECT_FALSE(BigBannerShowing());
  }
  EXPECT_EQ(A().stats().loadsStarted[static_cast<int>(AdKind::Rewarded)], 1)
      << "preloaded on the first run only";
  GameManager& gm = *GameManager::Instance;
  EXPECT_FALSE(gm.CheckMainMenutoGunSelection || gm.CheckGunSelectiontoLevel || gm.Firsttimecheck);
}

TEST_F(LoadingScreenTest, ALaterScreenHidesTheLargeBannerAtItsStart) {
  Boot();
  while (engine.activeScene() == "Loading") Frames(1);
  Ads().ShowBigBanner(true);
  Frames(1);
  // Without a banner on show here, the last check would pass even if the screen hid nothing.
  ASSERT_TRUE(BigBannerShowing());
  // A level was chosen and its loading screen does not want a large banner.
  gdata->SecondLoadingScreenNativeAd = false;
  GameManager::Instance->CheckMainMenutoGunSelection = false;
  Enter();
  EXPECT_FALSE(BigBannerShowing());
}

// Reads the bar after every frame's updates, just before the frame's scene switch.
struct BarProbe : dl::Component {
  dl::Handle<dl::Image> bar;
  float last = -1.0f;
  BarProbe() { Think(dl::ThinkLateUpdate); }
  void LateUpdate() override {
    // The bar goes away with its scene. The handle then tests false and last keeps the value of
    // the final frame, which is what the test reads once the menu is active.
    if (bar) last = bar->fillAmount();
  }
};

TEST_F(LoadingScreenTest, TheBarFillsToTheFullAsTheNextSceneIsAskedFor) {
  Boot();
  dl::GameObject* probeObj = engine.CreateObject("probe");
  // The probe is read after "Loading" has been replaced, so it must outlive that scene.
  probeObj->DontDestroyOnLoad();
  auto* probe = probeObj->AddComponent<BarProbe>();
  probe->bar = Handler()->loading->GetComponent<dl::Image>();
  dltest::RunFor(engine, 5.0);
  EXPECT_GT(probe->last, 0.4f);
  EXPECT_LT(probe->last, 1.0f);
  while (engine.activeScene() == "Loading") Frames(1);
  EXPECT_FLOAT_EQ(probe->last, 1.0f) << "full in the frame that asks for the menu";
}

TEST_F(LoadingScreenTest, TheLabelShowsWholePercentages) {
  struct Case {
    float fill;
    const char* label;
  };
  // Percentages are cut, not rounded: 0.999 gives 99.9 and shows 99, 0.004 gives 0.4 and shows 0.
  // A bar that is nearly full therefore does not claim "100 %".
  const Case kCases[] = {{0.0f, "0 %"},  {0.004f, "0 %"},  {0.05f, "5 %"},
                         {0.5f, "50 %"}, {0.999f, "99 %"}, {1.0f, "100 %"}};
  for (const auto& c : kCases) EXPECT_EQ(LoadingScriptHandler::PercentLabel(c.fill), c.label) << c.fill;

  Boot();
  LoadingScriptHandler* h = Handler();
  auto* bar = h->loading->GetComponent<dl::Image>();
  for (const auto& c : kCases) {
    // The screen's own fill tween would overwrite the test's value on the next frame, so it is
    // stopped first.
    dl::Tween::Kill(bar->gameObject());
    bar->SetFillAmount(c.fill);
    Frames(1);
    EXPECT_EQ(h->LoadingText->text, c.label);
    EXPECT_EQ(h->value, std::trunc(c.fill * 100.0f));
  }
}

TEST_F(LoadingScreenTest, TheSpinnerTurnsOneDegreeAFrameWhateverTheFrameTime) {
  Boot();
  dl::GameObject* spinner = Handler()->loadingCircle.Get();
  ASSERT_NE(spinner, nullptr);
  // Boot's frames may already have turned the spinner, so the turn is measured from here.
  const glm::quat before = spinner->transform().localRotation;
  // The first thirty frames last 1 s together, the next thirty 0.25 s. A speed per second would
  // turn four times as far in the first half; one degree a frame gives 60 in total.
  Frames(30, 1.0f / 30);
  Frames(30, 1.0f / 120);
  // Multiplying by the inverse leaves the rotation made since before. Its angle carries no
  // direction, so the sign of z is checked separately.
  const float turned = glm::degrees(glm::angle(spinner->transform().localRotation * glm::inverse(before)));
  EXPECT_NEAR(turned, 60.0f, 0.05f);
  EXPECT_LT(glm::eulerAngles(spinner->transform().localRotation * glm::inverse(before)).z, 0.0f)
      << "clockwise";
}

TEST_F(LoadingScreenTest, RunsWithoutASpinner) {
  withSpinner = false;
  // Boot is skipped, so the ad switches keep GameData's defaults. A screen that did not move on
  // would return -1 and fail here.
  EXPECT_NEAR(LoadingLeg(), 10.0, 2.5 * dltest::kStep);
  EXPECT_EQ(engine.activeScene(), "MainMenu");
}

}  // namespace

// Ads take the input that lands on them: a full-screen ad every press while it is up (its close
// button through Escape and Back once offered), a banner the pointer presses inside it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// Stands in for game code that reads input directly instead of through a button. It adds up the
// frames on which a back or fire press is reported, so a press that gets past an ad leaves a count
// above zero.
class Poller : public Component {
 public:
  Poller() { Think(ThinkUpdate); }
  void Update() override {
    auto& in = engine().GetSystem<InputSystem>();
    // The bool adds 0 or 1 per frame, so a press has to be reported on one frame only: a click
    // followed by three frames is expected to leave fire at exactly 1.
    back += in.BackDown();
    fire += in.FireDown();
  }
  int back = 0;
  int fire = 0;
};

class AdInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    ads::AdNetworkA::Get(engine).settings().autoClose = false;  // only the viewer closes it
    poller = engine.CreateObject("Poller")->AddComponent<Poller>();
    GameObject* canvas = ui::CreateCanvas(engine, "Canvas");
    // The whole screen is one level button.
    level = ui::CreateButton(engine, canvas, "LevelButton", {0.5f, 0.5f}, {0, 0}, {1280, 720}, "1");
    // The button fills the screen, so a press that reaches the UI anywhere raises taps.
    level->onClick.AddListener([this] { ++taps; });
  }
  InputSystem& in() { return engine.GetSystem<InputSystem>(); }
  void Seconds(double s) {
    // Rounds to whole frames of 1/60 s: 0.05 s runs 3 frames and 3.5 s runs 210.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.Tick(1.0f / 60);
  }
  // An interstitial of network A on screen; its close button comes 3 s after it opens.
  void ShowInterstitial() {
    ad = ads::AdNetworkA::Get(engine).NewInterstitialAd("unit");
    ad->LoadAd(ads::AdRequest::Builder().Build());
    // The request gets 66 frames to finish loading before Show is called.
    Seconds(1.1);
    ad->Show();
    Seconds(0.1);
    // A fatal failure here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(ads::QueryAdScreen(engine).covered());
  }
  bool Covered() { return ads::QueryAdScreen(engine).covered(); }
  void Click(glm::vec2 p) {
    // Press and release both arrive before the next frame runs, so the input system has to keep a
    // press that is already over by then.
    in().OnMouseButton(MouseButton::Left, true, p);
    in().OnMouseButton(MouseButton::Left, false, p);
    Seconds(0.05);
  }

  // Declared first and so destroyed last: the ad is released while the engine still exists. The
  // poller and level pointers are borrowed from objects created through the engine.
  Engine engine;
  Poller* poller = nullptr;
  Button* level = nullptr;
  std::shared_ptr<ads::InterstitialAd> ad;
  int taps = 0;
};

TEST_F(AdInputTest, AFullScreenAdTakesEveryPressWhileItIsUp) {
  ShowInterstitial();
  const struct {
    const char* what;
    std::function<void(InputSystem&)> press;
  } presses[] = {
      {"a click",
       [](InputSystem& i) {
         // The centre of the level button, where a click would count as a tap if the ad let it
         // through.
         i.OnMouseButton(MouseButton::Left, true, {640, 360});
         i.OnMouseButton(MouseButton::Left, false, {640, 360});
       }},
      {"a touch",
       [](InputSystem& i) {
         i.OnTouch(1, TouchPhase::Began, {640, 360});
         i.OnTouch(1, TouchPhase::Ended, {640, 360});
       }},
      {"Enter",
       [](InputSystem& i) {
         i.OnKey(Key::Return, true);
         i.OnKey(Key::Return, false);
       }},
      {"left Ctrl (fire)",
       [](InputSystem& i) {
         i.OnKey(Key::LeftCtrl, true);
         i.OnKey(Key::LeftCtrl, false);
       }},
      {"the pad's A",
       [](InputSystem& i) {
         i.OnPadButton(PadButton::A, true);
         i.OnPadButton(PadButton::A, false);
       }},
      {"the right trigger", [](InputSystem& i) { i.OnPadAxis(PadAxis::TriggerRight, 1.0f); }},
      {"Escape before the close button",
       [](InputSystem& i) {
         i.OnKey(Key::Escape, true);
         i.OnKey(Key::Escape, false);
       }},
      {"the pad's Back before the close button",
       [](InputSystem& i) {
         i.OnPadButton(PadButton::Back, true);
         i.OnPadButton(PadButton::Back, false);
       }},
  };
  // Eight presses of 3 frames each, after the 6 frames that follow Show, end about 0.5 s into the
  // ad, well before the close button comes at 3 s. Cases added here must keep the total below
  // that.
  for (const auto& p : presses) {
    SCOPED_TRACE(p.what);
    p.press(in());
    Seconds(0.05);
    EXPECT_TRUE(Covered());
  }
  // The trigger case leaves the axis at 1 through the cases after it. It is let go here so that
  // the script's fire does not start from a held trigger.
  in().OnPadAxis(PadAxis::TriggerRight, 0.0f);
  ASSERT_TRUE(in().LoadScriptText("0 tap LevelButton\n0 fire\n0 back\n", "ads.script", nullptr));
  Seconds(0.05);
  EXPECT_TRUE(Log::Contains("script line 1: tap LevelButton failed: covered by an ad"));
  EXPECT_TRUE(Covered()) << "the close button is not offered yet";
  // The counts run over the whole table and the script, so a failure here does not tell which
  // press got through.
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(poller->fire, 0);
  EXPECT_EQ(poller->back, 0);
}

TEST_F(AdInputTest, EscapeBackOrTheScriptsBackCloseItOnceItOffersClosing) {
  const struct {
    const char* what;
    std::function<void(InputSystem&)> press;
  } closers[] = {
      {"Escape",
       [](InputSystem& i) {
         i.OnKey(Key::Escape, true);
         i.OnKey(Key::Escape, false);
       }},
      {"the pad's Back",
       [](InputSystem& i) {
         i.OnPadButton(PadButton::Back, true);
         i.OnPadButton(PadButton::Back, false);
       }},
      {"the script's back",
       [](InputSystem& i) { ASSERT_TRUE(i.LoadScriptText("0 back\n", "ads.script", nullptr)); }},
  };
  for (const auto& c : closers) {
    SCOPED_TRACE(c.what);
    ShowInterstitial();
    // With the 0.1 s already spent in ShowInterstitial the ad has been up for 3.6 s, past the 3 s
    // wait.
    Seconds(3.5);
    c.press(in());
    Seconds(0.1);
    EXPECT_FALSE(Covered());
    // The count is not reset between rounds, so it must stay 0 through all three closers.
    EXPECT_EQ(poller->back, 0) << "the press closed the ad and nothing else";
  }
}

TEST_F(AdInputTest, APressOnABannerIsTheBannersAlone) {
  // A banner along the bottom 100 pixels, as the app's overlay test would report it.
  engine.GetSystem<UiSystem>().SetOverlayHitTest("an ad", [](glm::vec2 p) { return p.y >= 620; });
  // Height 680 is past the banner's edge at 620 but still on the level button, so only the overlay
  // test keeps this click from being a tap.
  Click({640, 680});
  in().OnTouch(1, TouchPhase::Began, {640, 700});
  in().OnTouch(1, TouchPhase::Ended, {640, 700});
  Seconds(0.05);
  ASSERT_TRUE(in().LoadScriptText("0 list\n", "ads.script", nullptr));
  Seconds(0.05);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(poller->fire, 0) << "a press on the banner does not fire either";
  // The button's middle is at height 360, above the banner's edge at 620, so it stays listed
  // although its lower part is covered.
  EXPECT_TRUE(Log::Contains("tappable: LevelButton")) << "its middle is clear of the banner";

  Click({640, 300});  // above the banner
  EXPECT_EQ(taps, 1);
  // One click on free ground counts both as a tap and as fire, which shows that the zeros above
  // come from the banner.
  EXPECT_EQ(poller->fire, 1);

  // Now every point is covered, the button's middle included, so the script can neither tap nor
  // list it.
  engine.GetSystem<UiSystem>().SetOverlayHitTest("an ad", [](glm::vec2) { return true; });
  ASSERT_TRUE(in().LoadScriptText("0 tap LevelButton\n0 list\n", "ads.script", nullptr));
  Seconds(0.05);
  EXPECT_TRUE(Log::Contains("script line 1: tap LevelButton failed: covered by an ad"));
  // The log still holds the earlier list line, so this looks for the different text of an empty
  // list.
  EXPECT_TRUE(Log::Contains("tappable: (none)"));
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace dl

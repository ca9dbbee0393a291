// The simulated ads never cover what a player reads or presses: every front-end screen and
// main-menu panel, with the banners its moment asks for, at window sizes from 800x600 to
// 2560x1440 and a tall window, lays out so that no banner rectangle meets a visible label's or
// control's rectangle. DEADLINE_KEEP_SHOTS=1 also draws each case (when GL is there) and keeps
// the pictures next to the test binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/SceneNames.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/AdOverlayLayout.h"
#include "platform/render/GlTestEnv.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineTest.h"
#include "support/GameScenes.h"

namespace {

const glm::vec2 kSizes[] = {{800, 600}, {1024, 768}, {1280, 800}, {1920, 1080}, {2560, 1440}, {600, 900}};

struct Control {
  std::string name;
  dl::UiRect rect;  // window pixels, y down
};

bool Meet(const dl::UiRect& a, const dl::UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class AdLayout : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(dltest::StartGameScenes(engine));
  }
  void TearDown() override {
    engine.GetSystem<dl::UiSystem>().SetScreenSize({1280, 720});
    dltest::EndGameScenes();
    EngineTest::TearDown();
  }
  dl::UiSystem& ui() { return engine.GetSystem<dl::UiSystem>(); }
  void PlayTo(double seconds) {
    while (engine.running() && engine.time().realtime + 1e-6 < seconds) engine.Tick(dltest::kStep);
  }
  void Press(const char* name) {
    ASSERT_EQ(ui().PressByName(name), dl::UiSystem::PressResult::Pressed) << name;
    Seconds(2.0);  // entry tweens and cascades
  }

  // Labels with text and every selectable that is drawn at a size and not under a panel: the
  // topmost thing under its middle is itself or drawn before it.
  std::vector<Control> VisibleControls() {
    const std::vector<dl::UiDrawItem> items = ui().BuildDrawList();
    std::map<const dl::GameObject*, size_t> order;
    for (size_t i = 0; i < items.size(); ++i) order.emplace(items[i].graphic->gameObject(), i);
    std::vector<Control> out;
    for (size_t i = 0; i < items.size(); ++i) {
      const dl::GameObject* obj = items[i].graphic->gameObject();
      const auto* text = dynamic_cast<const dl::Text*>(items[i].graphic);
      const bool control = obj->GetComponent<dl::Selectable>() != nullptr;
      if (!control && !(text && !text->text.empty())) continue;
      const dl::UiRect r = ui().ScreenBounds(*obj);
      const glm::vec2 size = r.max - r.min;
      if (size.x < 2 || size.y < 2) continue;  // at rest, closed
      const dl::UiHit hit = ui().HitTest(r.center());
      if (hit.object && hit.object != obj && order.count(hit.object) && order[hit.object] > i) continue;
      out.push_back({obj->name(), r});
    }
    return out;
  }

  // Checks the screen as it stands at every size; returns how many banners were on it. `mustSee`
  // names labels that have to be among what is checked (not under a panel).
  size_t CheckAtEverySize(const std::string& what, std::vector<std::string> mustSee = {}) {
    size_t banners = 0;
    for (glm::vec2 size : kSizes) {
      ui().SetScreenSize(size);
      const std::string at = what + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
      SCOPED_TRACE(at);
      const std::vector<Control> controls = VisibleControls();
      EXPECT_FALSE(controls.empty());
      for (const std::string& name : mustSee)
        EXPECT_TRUE(
            std::any_of(controls.begin(), controls.end(), [&](const Control& c) { return c.name == name; }))
            << name << " is not in view";
      banners = 0;
      for (const dl::ads::BannerModel& b : dl::ads::QueryAdScreen(engine).banners) {
        if (!b.onScreen()) continue;
        ++banners;
        const dl::ads::AdRect a = dl::BannerScreenRect(b, size);
        const dl::UiRect ad{{a.x, a.y}, {a.x + a.w, a.y + a.h}};
        EXPECT_GE(a.x, 0.0f);
        EXPECT_LE(a.x + a.w, size.x + 0.5f) << "the ad fits the window";
        for (const Control& c : controls) EXPECT_FALSE(Meet(ad, c.rect)) << b.unit << " covers " << c.name;
      }
      if (std::getenv("DEADLINE_KEEP_SHOTS") && dl::testing::SharedGl().renderer) {
        std::string file = at;
        for (char& ch : file)
          if (ch == ' ') ch = '_';
        dl::testing::SharedGl().context->MakeCurrent();
        dl::testing::MaybeKeep(dl::testing::SharedGl().renderer->RenderToImage(engine, glm::ivec2(size)),
                               "ads_" + file);
      }
    }
    ui().SetScreenSize({1280, 720});
    return banners;
  }
};

TEST_F(AdLayout, NoBannerCoversAControlOnAnyScreenOrPanel) {
  PlayTo(5.0);  // the first banners are asked for at 3 s and arrive a second later
  ASSERT_EQ(engine.activeScene(), scenes::kLoading);
  EXPECT_GT(CheckAtEverySize("loading screen"), 0u);

  PlayTo(11.0);
  ASSERT_EQ(engine.activeScene(), scenes::kMainMenu);
  EXPECT_GT(CheckAtEverySize("main menu"), 0u);
  // Each panel with the large banner it asks for, then back to the menu.
  const struct {
    const char* open;
    const char* close;
  } panels[] = {{"SettingsButton", "CloseSettingsButton"},
                {"InfoButton", "CloseInfoButton"},
                {"ExitButton", "ExitNoButton"},
                {"ChangeNameButton", "CloseNameButton"},
                {"TutorialButton", "CloseTutorialButton"}};
  for (const auto& p : panels) {
    Press(p.open);
    CheckAtEverySize(std::string("main menu, ") + p.open);
    Press(p.close);
  }
  Press("SettingsButton");
  Press("OptionsButton");
  EXPECT_GT(CheckAtEverySize("options, display and sound"), 0u);
  Press("OptionsTabKeys");
  CheckAtEverySize("options, keys");
  Press("OptionsTabPad");
  CheckAtEverySize("options, game pad");
  Press("CloseOptionsButton");
  Press("CloseSettingsButton");

  Press("PlayButton");
  PlayTo(engine.time().realtime + 6.0);
  ASSERT_EQ(engine.activeScene(), scenes::kWeaponSelection);
  CheckAtEverySize("weapon screen");
  Press("ConfirmButton");
  PlayTo(engine.time().realtime + 6.0);
  ASSERT_EQ(engine.activeScene(), scenes::kLevelSelection);
  CheckAtEverySize("level screen");

  // Into the first level: its objectives, then the pause panel the back key opens.
  PlayTo(engine.time().realtime + 6.0);  // the campaign panel's close button shows after 5 s
  ASSERT_EQ(ui().PressByName("CrossPromoCloseButton"), dl::UiSystem::PressResult::Pressed);
  Seconds(1.0);
  EXPECT_GT(CheckAtEverySize("level screen, campaign closed", {"Hint", "Level1Button"}), 0u);
  Press("Level1Button");
  PlayTo(engine.time().realtime + 12.0);
  ASSERT_EQ(engine.activeScene(), scenes::kGameplay);
  CheckAtEverySize("level, objectives");
  PlayTo(engine.time().realtime + 10.0);  // the objectives start the level by themselves
  engine.GetSystem<dl::InputSystem>().PressBack();
  Seconds(2.0);
  // The pause interstitial covers everything until the simulated viewer closes it.
  for (int i = 0; i < 30 && dl::ads::QueryAdScreen(engine).covered(); ++i) Seconds(1.0);
  ASSERT_FALSE(dl::ads::QueryAdScreen(engine).covered());
  Seconds(1.0);
  CheckAtEverySize("level, paused");
}

}  // namespace

// The first screens of a run as the player sees them: the game's own scenes driven through the
// engine on the fixed clock from the first loading screen, drawn offscreen at 1280x720, and read
// back pixel by pixel. DEADLINE_KEEP_SHOTS=1 keeps the pictures next to the test binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SceneNames.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/GameObject.h"
#include "platform/render/AdOverlayLayout.h"
#include "platform/render/GlTestEnv.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineTest.h"
#include "support/GameScenes.h"

namespace {

using dl::testing::PixelAt;
using dl::testing::SharedGl;

constexpr glm::ivec2 kSize{1280, 720};

struct Box {
  int x0, y0, x1, y1;  // window pixels, y down, x1/y1 past the end
};

bool Red(glm::ivec4 p) {
  return p.r > 120 && p.g < 80 && p.b < 80;
}
bool White(glm::ivec4 p) {
  return p.r > 200 && p.g > 200 && p.b > 200;
}

double Share(const dl::PixelImage& img, Box b, bool (*test)(glm::ivec4)) {
  int hits = 0, all = 0;
  for (int y = std::max(b.y0, 0); y < std::min(b.y1, kSize.y); ++y)
    for (int x = std::max(b.x0, 0); x < std::min(b.x1, kSize.x); ++x, ++all) hits += test(PixelAt(img, x, y));
  return all ? static_cast<double>(hits) / all : 0.0;
}

int Differing(const dl::PixelImage& a, const dl::PixelImage& b, Box box, int* count) {
  int diff = 0, all = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x, ++all)
      diff += !dl::testing::Near(PixelAt(a, x, y), PixelAt(b, x, y), 12);
  *count = all;
  return diff;
}

class FrontEndPicture : public dltest::EngineTest {
 protected:
  void SetUp() override {
    DL_REQUIRE_GL();
    EngineTest::SetUp();
    engine.GetSystem<dl::UiSystem>().SetScreenSize(glm::vec2(kSize));
    ASSERT_TRUE(dltest::StartGameScenes(engine));
  }
  void TearDown() override {
    dltest::EndGameScenes();
    EngineTest::TearDown();
  }

  // Plays the fixed clock up to `seconds` since the run started.
  void PlayTo(double seconds) {
    while (engine.running() && engine.time().realtime + 1e-6 < seconds) engine.Tick(dltest::kStep);
  }
  dl::PixelImage Shot(const std::string& name) {
    dl::PixelImage img = SharedGl().renderer->RenderToImage(engine, kSize);
    dl::testing::MaybeKeep(img, name);
    return img;
  }
  dl::GameObject& Object(const char* name) {
    dl::GameObject* o = engine.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  Box BoxOf(const char* name) {
    const auto c = engine.GetSystem<dl::UiSystem>().ScreenCorners(Object(name));
    glm::vec2 lo = c[0], hi = c[0];
    for (glm::vec2 p : c) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return {static_cast<int>(lo.x + 0.5f), static_cast<int>(lo.y + 0.5f), static_cast<int>(hi.x + 0.5f),
            static_cast<int>(hi.y + 0.5f)};
  }
  std::vector<dl::ads::BannerModel> BannersOnScreen() {
    std::vector<dl::ads::BannerModel> out;
    for (const auto& b : dl::ads::QueryAdScreen(engine).banners)
      if (b.onScreen()) out.push_back(b);
    return out;
  }
  static Box BoxOf(const dl::ads::BannerModel& b) {
    const glm::vec2 s(kSize);
    const dl::ads::AdRect r = dl::ads::BannerRect(b, s.x, s.y, dl::AdPixelsPerUnit(s));
    return {static_cast<int>(r.x + 0.5f), static_cast<int>(r.y + 0.5f), static_cast<int>(r.x + r.w + 0.5f),
            static_cast<int>(r.y + r.h + 0.5f)};
  }
};

TEST_F(FrontEndPicture, TheLoadingBarFillsAsTheFirstLoadingScreenRuns) {
  struct Moment {
    double at;
    double drawn = 0;  // share of the bar's row drawn in the fill's red
    float model = 0;   // the bar image's fill amount
  };
  Moment moments[] = {{3.0}, {7.0}};
  for (Moment& m : moments) {
    PlayTo(m.at);
    ASSERT_EQ(engine.activeScene(), scenes::kLoading);
    const dl::PixelImage img = Shot("loading_" + std::to_string(static_cast<int>(m.at)) + "s");
    const Box bar = BoxOf("LoadingBarFill");
    const int row = (bar.y0 + bar.y1) / 2;
    m.drawn = Share(img, {bar.x0, row, bar.x1, row + 1}, Red);
    m.model = Object("LoadingBarFill").GetComponent<dl::Image>()->fillAmount();
    SCOPED_TRACE(m.at);
    EXPECT_NEAR(m.drawn, m.model, 0.02) << "the red part is as long as the fill says";
    EXPECT_GT(m.model, 0.05f);
    EXPECT_LT(m.model, 0.99f);
    // Past the filled end the bar shows its dark track.
    const int past = bar.x0 + static_cast<int>((bar.x1 - bar.x0) * m.model) + 8;
    EXPECT_FALSE(Red(PixelAt(img, past, row)));
  }
  EXPECT_GT(moments[1].drawn, moments[0].drawn + 0.1) << "the bar grows between 3 s and 7 s";
}

TEST_F(FrontEndPicture, TheMainMenuShowsItsPlayButtonOverTheBackdrop) {
  PlayTo(12.0);
  ASSERT_EQ(engine.activeScene(), scenes::kMainMenu);
  const dl::PixelImage menu = Shot("main_menu");
  const Box play = BoxOf("PlayButton");
  ASSERT_GT(play.x1 - play.x0, 200);
  // The same frame without the button shows what lies behind it.
  dl::GameObject& button = Object("PlayButton");
  button.SetActive(false);
  const dl::PixelImage behind = Shot("main_menu_without_play");
  button.SetActive(true);

  const int inset = 12;  // clear of the rounded corners
  const Box inner{play.x0 + inset, play.y0 + inset, play.x1 - inset, play.y1 - inset};
  int all = 0;
  EXPECT_GT(Differing(menu, behind, inner, &all), all * 9 / 10) << "the button covers its area";
  EXPECT_GT(Share(menu, inner, Red), 0.6) << "a red button";
  EXPECT_GT(Share(menu, inner, White), 0.04) << "with its white label";
  EXPECT_LT(Share(behind, inner, Red), 0.1) << "the backdrop there is not red";
  // Around the button the two pictures agree: the difference is the button alone.
  const Box above{play.x0, play.y0 - 24, play.x1, play.y0 - 8};
  EXPECT_EQ(Differing(menu, behind, above, &all), 0);
}

TEST_F(FrontEndPicture, BannersAppearWhereTheirPositionsSay) {
  PlayTo(2.5);  // the first banners are asked for at 3 s and arrive a second later
  EXPECT_TRUE(BannersOnScreen().empty());
  const dl::PixelImage before = Shot("loading_before_banners");

  struct Check {
    double at;
    const char* scene;
    size_t banners;  // the standard banner, and on the loading screen the large one
  };
  for (const Check c : {Check{5.0, scenes::kLoading, 2}, Check{12.0, scenes::kMainMenu, 1}}) {
    SCOPED_TRACE(c.scene);
    PlayTo(c.at);
    ASSERT_EQ(engine.activeScene(), c.scene);
    const dl::PixelImage img = Shot(std::string("banners_") + c.scene);
    const auto banners = BannersOnScreen();
    ASSERT_EQ(banners.size(), c.banners);
    for (const auto& b : banners) {
      const Box box = BoxOf(b);
      SCOPED_TRACE(testing::Message()
                   << "banner " << b.size.width << "x" << b.size.height << " at " << box.x0 << "," << box.y0);
      ASSERT_GT(box.x1 - box.x0, 100);
      const Box inner{box.x0 + 4, box.y0 + 4, box.x1 - 4, box.y1 - 4};
      // The large card spends part of its area on a blue picture, so a third white is the floor.
      EXPECT_GT(Share(img, inner, White), 0.3) << "the banner's white card fills its place";
      int all = 0;
      EXPECT_GT(Differing(img, before, inner, &all), all * 9 / 10) << "the card covers what was there";
      EXPECT_LT(Share(before, inner, White), 0.05) << "which showed the dark screen before";
      // Just past the side that faces the middle of the screen the card has ended.
      const bool atBottom = box.y1 >= kSize.y - 1;
      const Box outside = atBottom ? Box{box.x0, box.y0 - 10, box.x1, box.y0 - 4}
                                   : Box{box.x0, box.y1 + 4, box.x1, box.y1 + 10};
      EXPECT_LT(Share(img, outside, White), 0.2);
    }
  }
}

}  // namespace

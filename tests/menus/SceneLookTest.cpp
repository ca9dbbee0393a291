// The two selection screens as the renderer draws them at the reference resolution: the weapon
// model sits in the open middle of the weapon screen, the select button shows, and open and
// locked level buttons look different. DEADLINE_KEEP_SHOTS=1 keeps the pictures.
#include <gtest/gtest.h>

#include "MenuRig.h"
#include "platform/render/GlTestEnv.h"

namespace {

using dl::testing::PixelAt;
using dl::testing::SharedGl;

class SceneLook : public menutest::MenuRig {
 protected:
  void SetUp() override {
    DL_REQUIRE_GL();
    MenuRig::SetUp();
    Boot();
  }
  dl::PixelImage Shot(const char* name) {
    dl::PixelImage img = SharedGl().renderer->RenderToImage(engine, {1280, 720});
    dl::testing::MaybeKeep(img, name);
    return img;
  }
  static bool Greenish(glm::ivec4 p) { return p.g > p.r + 50 && p.g > p.b + 50; }
  static bool Reddish(glm::ivec4 p) { return p.r > p.g + 80 && p.r > p.b + 80; }
  static bool DarkGrey(glm::ivec4 p) {
    return std::abs(p.r - p.g) < 25 && std::abs(p.g - p.b) < 25 && p.r < 90;
  }
};

TEST_F(SceneLook, WeaponScreen) {
  Enter(scenes::kWeaponSelection);
  const dl::PixelImage img = Shot("weapon_selection");
  EXPECT_TRUE(Greenish(PixelAt(img, 500, 528))) << "the select button under the stand";

  // The model: plenty of pixels in the middle of the view that are not the backdrop.
  const glm::ivec4 backdrop = PixelAt(img, 220, 300);
  int model = 0;
  for (int y = 240; y < 480; y += 2)
    for (int x = 400; x < 880; x += 2) {
      const glm::ivec4 p = PixelAt(img, x, y);
      model += std::abs(p.r - backdrop.r) + std::abs(p.g - backdrop.g) + std::abs(p.b - backdrop.b) > 40;
    }
  EXPECT_GT(model, 1500);
}

TEST_F(SceneLook, LevelScreen) {
  gdata->LevelCompleted = 0;
  Enter(scenes::kLevelSelection);
  const dl::PixelImage img = Shot("level_selection");
  EXPECT_TRUE(Reddish(PixelAt(img, 123, 287))) << "level 1 is open";
  EXPECT_TRUE(DarkGrey(PixelAt(img, 339, 287))) << "level 2 is locked";
}

}  // namespace

namespace {

TEST_F(SceneLook, NotEnoughCoins) {
  gdata->Coins = 0;
  Enter(scenes::kWeaponSelection);
  MustPress("WeaponTab4");
  MustPress("UnlockButton");
  const dl::PixelImage img = Shot("weapon_no_coins");
  EXPECT_TRUE(Greenish(PixelAt(img, 560, 436))) << "the OK button of the message";
}

class CrossPromoLook : public SceneLook {
 protected:
  void SetUp() override {
    withAds = true;
    SceneLook::SetUp();
  }
};

TEST_F(CrossPromoLook, PanelOverTheLevelScreen) {
  Frames(1);
  gdata->ShowCompaign = true;
  gdata->CompaignName = "NIGHT RUNNER";
  Enter(scenes::kLevelSelection);
  Seconds(5.2);
  ASSERT_TRUE(Active("CrossPromoCloseButton"));
  const dl::PixelImage img = Shot("cross_promo");
  EXPECT_TRUE(Greenish(PixelAt(img, 520, 570))) << "the download button";
  EXPECT_FALSE(Reddish(PixelAt(img, 123, 287))) << "the level screen is dimmed behind the panel";
}

}  // namespace

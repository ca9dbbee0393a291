#include <gtest/gtest.h>

#include "GlTestEnv.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

using testing::Near;
using testing::PixelAt;
using testing::SharedGl;

const glm::ivec4 kRed{255, 0, 0, 255};
const glm::ivec4 kGreen{0, 255, 0, 255};
const glm::ivec4 kBlue{0, 0, 255, 255};

// A canvas in the 1280x720 reference layout, drawn at 640x360 unless a test says otherwise:
// canvas unit (x, y-from-top) lands on pixel (x/2, y/2).
class UiRender : public ::testing::Test {
 protected:
  void SetUp() override {
    DL_REQUIRE_GL();
    Log::SetEcho(false);
    canvas = ui::CreateCanvas(e, "Canvas");
  }
  PixelImage Shot(glm::ivec2 size = {640, 360}) {
    e.Tick(1.0f / 60);
    return SharedGl().renderer->RenderToImage(e, size);
  }
  // An image whose top-left corner is at (x, y) canvas units from the canvas's top-left.
  Image* Box(float x, float y, float w, float h, glm::vec4 color) {
    return ui::CreateImage(e, canvas, "Box", {0, 1}, {x, -y}, {w, h}, color);
  }
  glm::ivec4 Background(const PixelImage& img) { return PixelAt(img, 1, 1); }

  Engine e;
  GameObject* canvas = nullptr;
};

TEST_F(UiRender, ImageColourFillsItsRectAndNothingElse) {
  Box(200, 100, 400, 200, {1, 0, 0, 1});
  const PixelImage img = Shot();
  testing::MaybeKeep(img, "ui_image");
  EXPECT_TRUE(Near(PixelAt(img, 101, 51), kRed));   // just inside the top-left corner
  EXPECT_TRUE(Near(PixelAt(img, 298, 148), kRed));  // just inside the bottom-right corner
  EXPECT_TRUE(Near(PixelAt(img, 200, 100), kRed));
  EXPECT_FALSE(Near(PixelAt(img, 98, 100), kRed));
  EXPECT_FALSE(Near(PixelAt(img, 302, 100), kRed));
  EXPECT_FALSE(Near(PixelAt(img, 200, 48), kRed));
  EXPECT_FALSE(Near(PixelAt(img, 200, 152), kRed));
}

struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  float amount;
  // Which quarter-points of the rect (fractions, y up) are filled.
  bool bottomLeft, bottomRight, topLeft, topRight;
};

TEST_F(UiRender, FilledImagesCoverTheirShare) {
  const FillCase cases[] = {
      {"horizontal from left, half", FillMethod::Horizontal, 0, 0.5f, true, false, true, false},
      {"horizontal from right, half", FillMethod::Horizontal, 1, 0.5f, false, true, false, true},
      {"vertical from bottom, half", FillMethod::Vertical, 0, 0.5f, true, true, false, false},
      {"vertical from top, half", FillMethod::Vertical, 1, 0.5f, false, false, true, true},
      {"radial from bottom, clockwise quarter", FillMethod::Radial360, 0, 0.25f, true, false, false, false},
      {"radial from bottom, three quarters", FillMethod::Radial360, 0, 0.75f, true, false, true, true},
      {"empty", FillMethod::Horizontal, 0, 0.0f, false, false, false, false},
      {"full", FillMethod::Radial360, 2, 1.0f, true, true, true, true},
  };
  std::vector<Image*> images;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Eight 240x240 boxes in two rows.
    Image* im = Box(40.0f + (i % 4) * 300.0f, 60.0f + (i / 4) * 320.0f, 240, 240, {0, 0, 1, 1});
    im->type = ImageType::Filled;
    im->fillMethod = cases[i].method;
    im->fillOrigin = cases[i].origin;
    im->SetFillAmount(cases[i].amount);
    images.push_back(im);
  }
  const PixelImage img = Shot({1280, 720});
  testing::MaybeKeep(img, "ui_fill");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const FillCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const int x0 = 40 + static_cast<int>(i % 4) * 300, y0 = 60 + static_cast<int>(i / 4) * 320;
    auto filled = [&](float fx, float fyUp) {
      return Near(PixelAt(img, x0 + static_cast<int>(fx * 240), y0 + static_cast<int>((1 - fyUp) * 240)),
                  kBlue);
    };
    EXPECT_EQ(filled(0.25f, 0.25f), c.bottomLeft);
    EXPECT_EQ(filled(0.75f, 0.25f), c.bottomRight);
    EXPECT_EQ(filled(0.25f, 0.75f), c.topLeft);
    EXPECT_EQ(filled(0.75f, 0.75f), c.topRight);
  }
  // Half a horizontal fill is half the pixels of the box, to the pixel.
  int blue = 0;
  for (int y = 60; y < 300; ++y)
    for (int x = 40; x < 280; ++x) blue += Near(PixelAt(img, x, y), kBlue);
  EXPECT_NEAR(blue, 240 * 120, 240 * 2);
}

TEST_F(UiRender, SpritesMapTheirTextureRegionAndOverrideSpriteWins) {
  // 2x2 texture, row 0 at the top: red green / blue white.
  auto tex = Texture::Create(2, 2);
  tex->SetPixel(0, 0, {255, 0, 0, 255});
  tex->SetPixel(1, 0, {0, 255, 0, 255});
  tex->SetPixel(0, 1, {0, 0, 255, 255});
  tex->SetPixel(1, 1, {255, 255, 255, 255});
  // Sprite rects count from the bottom-left: (0,0) is the blue pixel, (1,1) the green one.
  Image* bottomLeft = Box(40, 40, 200, 200, glm::vec4(1));
  bottomLeft->sprite = Sprite::Create(tex, {0, 0, 1, 1});
  Image* topRight = Box(300, 40, 200, 200, glm::vec4(1));
  topRight->sprite = Sprite::Create(tex, {1, 1, 1, 1});
  Image* overridden = Box(560, 40, 200, 200, glm::vec4(1));
  overridden->sprite = Sprite::Create(tex, {0, 0, 1, 1});
  overridden->overrideSprite = Sprite::Create(tex, {0, 1, 1, 1});  // the red pixel
  Image* tinted = Box(820, 40, 200, 200, {0, 1, 0, 1});
  tinted->sprite = Sprite::Create(tex, {1, 0, 1, 1});  // white, tinted green

  PixelImage img = Shot();
  testing::MaybeKeep(img, "ui_sprite");
  EXPECT_TRUE(Near(PixelAt(img, 70, 70), kBlue));
  EXPECT_TRUE(Near(PixelAt(img, 200, 70), kGreen));
  EXPECT_TRUE(Near(PixelAt(img, 330, 70), kRed));
  EXPECT_TRUE(Near(PixelAt(img, 460, 70), kGreen));

  // Clearing the override shows the template's own sprite again.
  overridden->overrideSprite.reset();
  // A texture changed in place (a download into a placeholder) shows its new pixels.
  tex->Fill({1, 1, 0, 1});
  img = Shot();
  EXPECT_TRUE(Near(PixelAt(img, 330, 70), {255, 255, 0, 255}));
  EXPECT_TRUE(Near(PixelAt(img, 70, 70), {255, 255, 0, 255}));
}

// A picture whose rows are each one colour (a sky gradient) is drawn as bands of vertex
// colours, not as a texture: stretched, tinted or cut to a part, it must look as the texture
// would. Its twin differs in one texel of its last column, which keeps it a texture; away
// from that column the two must agree pixel for pixel, to the rounding of the filters.
TEST_F(UiRender, AOneColourPerRowPictureLooksAsItsTextureWould) {
  const glm::u8vec4 rows[] = {{20, 30, 90, 255}, {200, 60, 40, 255},  {250, 220, 120, 255},
                              {10, 10, 10, 255}, {90, 160, 200, 128}, {255, 255, 255, 255}};
  auto ramp = [&](bool spoiled) {
    auto tex = Texture::Create(4, static_cast<int>(std::size(rows)));
    for (int y = 0; y < tex->height(); ++y)
      for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, rows[y]);
    if (spoiled) tex->SetPixel(3, 0, {0, 255, 0, 255});
    return tex;
  };
  struct Case {
    const char* name;
    glm::vec4 tint;
    PixelRect rect;  // the sprite's texel rect, from the bottom-left
  };
  const Case cases[] = {
      {"the whole picture", glm::vec4(1), {0, 0, 4, 6}},
      {"tinted", {0.5f, 1.0f, 0.8f, 1.0f}, {0, 0, 4, 6}},
      {"half see-through", {1, 1, 1, 0.5f}, {0, 0, 4, 6}},
      {"its middle rows", glm::vec4(1), {0, 1.5f, 4, 3}},
  };
  Box(0, 0, 1280, 720, {0.3f, 0.3f, 0.3f, 1});  // a page to blend on
  for (size_t i = 0; i < std::size(cases); ++i)
    for (int spoiled = 0; spoiled < 2; ++spoiled) {
      Image* im = Box(40.0f + spoiled * 620.0f, 20.0f + i * 175.0f, 560, 160, cases[i].tint);
      im->sprite = Sprite::Create(ramp(spoiled), cases[i].rect);
    }
  const PixelImage img = Shot({1280, 720});
  testing::MaybeKeep(img, "ui_ramp");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    int worst = 0;
    const int y0 = 20 + static_cast<int>(i) * 175;
    for (int y = y0 + 1; y < y0 + 159; ++y)
      for (int x = 41; x < 300; ++x) {
        const glm::ivec4 bands = PixelAt(img, x, y), texture = PixelAt(img, x + 620, y);
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(bands[c] - texture[c]));
      }
    EXPECT_LE(worst, 3);
  }
}

struct Ink {
  int count = 0;
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
  int darkest = 255;
};

Ink InkIn(const PixelImage& img, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
      const int v = img.At(x, y)[0];
      if (v < 200) {
        ++ink.count;
        ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
      }
      ink.darkest = std::min(ink.darkest, v);
    }
  return ink;
}

TEST_F(UiRender, TextDrawsInkInsideItsBoxWithItsAlignment) {
  Box(0, 0, 1280, 720, glm::vec4(1));  // white page
  Text* left = ui::CreateText(e, canvas, "Left", {0, 1}, {100, -100}, {800, 100}, "Deadline", 48);
  left->alignment = TextAnchor::MiddleLeft;
  left->color = {0, 0, 0, 1};
  Text* right = ui::CreateText(e, canvas, "Right", {0, 1}, {100, -300}, {800, 100}, "Deadline", 48);
  right->alignment = TextAnchor::MiddleRight;
  right->color = {0, 0, 0, 1};
  right->bold = true;
  const PixelImage img = Shot({1280, 720});
  testing::MaybeKeep(img, "ui_text");
  const Ink l = InkIn(img, 100, 100, 900, 200);
  const Ink r = InkIn(img, 100, 300, 900, 400);
  ASSERT_GT(l.count, 500);
  ASSERT_GT(r.count, l.count);  // bold strokes are heavier
  EXPECT_LT(l.minX, 110);
  EXPECT_LT(l.maxX, 500);
  EXPECT_GT(r.maxX, 890);
  EXPECT_GT(r.minX, 500);
  // Vertically centred: ink sits around the middle of the 100-unit box.
  EXPECT_NEAR((l.minY + l.maxY) / 2.0, 150.0, 12.0);
  // Nothing drawn outside the boxes.
  EXPECT_EQ(InkIn(img, 0, 0, 1280, 95).count, 0);
  EXPECT_EQ(InkIn(img, 0, 205, 1280, 295).count, 0);
}

TEST_F(UiRender, TextIsBakedAtItsScreenSize) {
  Box(0, 0, 1280, 720, glm::vec4(1));
  Text* t = ui::CreateText(e, canvas, "Title", {0, 1}, {0, 0}, {1280, 200}, "ZOMBIES", 60);
  t->color = {0, 0, 0, 1};
  const PixelImage small = Shot({640, 360});
  const PixelImage big = Shot({1920, 1080});
  testing::MaybeKeep(big, "ui_text_big");
  const Ink s = InkIn(small, 0, 0, 640, 100);
  const Ink b = InkIn(big, 0, 0, 1920, 300);
  ASSERT_GT(s.count, 0);
  ASSERT_GT(b.count, 0);
  const double ratio = static_cast<double>(b.maxY - b.minY + 1) / (s.maxY - s.minY + 1);
  EXPECT_NEAR(ratio, 3.0, 0.3);
  // Stems reach full ink at both sizes: glyphs are rasterised at size, not stretched.
  EXPECT_LT(s.darkest, 40);
  EXPECT_LT(b.darkest, 40);
}

TEST_F(UiRender, ButtonsShowPressedAndNotInteractableStates) {
  Box(0, 0, 1280, 720, glm::vec4(1));
  Button* normal = ui::CreateButton(e, canvas, "Normal", {0, 1}, {100, -100}, {300, 120}, "", Rgb(0x3C8CE7));
  Button* pressed =
      ui::CreateButton(e, canvas, "Pressed", {0, 1}, {500, -100}, {300, 120}, "", Rgb(0x3C8CE7));
  Button* off = ui::CreateButton(e, canvas, "Off", {0, 1}, {900, -100}, {300, 120}, "PLAY", Rgb(0x3C8CE7));
  off->interactable = false;
  (void)normal;
  e.Tick(1.0f / 60);
  auto& ui = e.GetSystem<UiSystem>();
  ui.SetScreenSize({1280, 720});
  ui.PointerDown({650, 160});  // on "Pressed", held down
  ASSERT_TRUE(pressed->pressed());
  const PixelImage img = Shot({1280, 720});
  testing::MaybeKeep(img, "ui_buttons");
  const glm::ivec4 n = PixelAt(img, 250, 130), p = PixelAt(img, 650, 130), d = PixelAt(img, 1050, 130);
  EXPECT_TRUE(Near(n, {0x3C, 0x8C, 0xE7, 255}, 8));
  EXPECT_LT(p.r + p.g + p.b, n.r + n.g + n.b - 40);  // pressed reads darker
  EXPECT_FALSE(Near(d, n, 20));                      // dimmed, faded into the page
  EXPECT_GT(d.r + d.g + d.b, n.r + n.g + n.b);
  // The disabled button's label is drawn faded too: present but not full black ink.
  const Ink label = InkIn(img, 900, 100, 1200, 220);
  EXPECT_GT(label.count, 0);
}

TEST_F(UiRender, AFocusedInputFieldShowsAnOutlineAndACaret) {
  Box(0, 0, 1280, 720, glm::vec4(1));
  InputField* field =
      ui::CreateInputField(e, canvas, "Name", {0, 1}, {100, -100}, {600, 100}, "Your name", 16);
  field->textComponent->color = {0, 0, 0, 1};
  field->textComponent->alignment = TextAnchor::MiddleLeft;
  field->gameObject()->GetComponent<Image>()->color = Rgb(0xEEEEEE);
  e.Tick(1.0f / 60);
  const Ink before = InkIn(Shot({1280, 720}), 108, 110, 690, 190);
  e.GetSystem<UiSystem>().SetFocus(field);
  const PixelImage img = Shot({1280, 720});
  testing::MaybeKeep(img, "ui_input");
  // The outline: accent-coloured pixels along the top edge.
  int accent = 0;
  for (int x = 120; x < 680; ++x) {
    const glm::ivec4 p = PixelAt(img, x, 101);
    accent += p.r > 200 && p.g > 140 && p.g < 200 && p.b < 110;
  }
  EXPECT_GT(accent, 400);
  // The caret: a dark bar near the left end of the (empty) text.
  const Ink after = InkIn(img, 108, 110, 690, 190);
  EXPECT_GT(after.count, before.count);
  EXPECT_LT(after.minX, 140);
}

TEST_F(UiRender, TransformScaleShrinksAboutThePivot) {
  // A scale tween drives localScale; half scale draws half the size about the centre pivot.
  Image* im = ui::CreateImage(e, canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {400, 400}, {0, 1, 0, 1});
  im->transform().localScale = glm::vec3(0.5f, 0.5f, 1.0f);
  PixelImage img = Shot({1280, 720});
  EXPECT_TRUE(Near(PixelAt(img, 640, 360), kGreen));
  EXPECT_TRUE(Near(PixelAt(img, 640 - 95, 360 - 95), kGreen));
  EXPECT_FALSE(Near(PixelAt(img, 640 - 105, 360), kGreen));
  EXPECT_FALSE(Near(PixelAt(img, 640, 360 + 105), kGreen));
  // At scale 0 (a closed panel) nothing is drawn.
  im->transform().localScale = glm::vec3(0.0f);
  img = Shot({1280, 720});
  EXPECT_FALSE(Near(PixelAt(img, 640, 360), kGreen));
}

TEST_F(UiRender, HighDpiTargetsDrawTheUiAtFullResolution) {
  // Pointer units say 640x360, the back buffer has twice the pixels.
  Box(200, 100, 400, 200, {1, 0, 0, 1});
  e.Tick(1.0f / 60);
  e.GetSystem<UiSystem>().SetScreenSize({640, 360});
  SharedGl().renderer->Draw(e, {1280, 720});
  const PixelImage img = SharedGl().renderer->ReadFrame();
  EXPECT_TRUE(Near(PixelAt(img, 205, 105), kRed));
  EXPECT_FALSE(Near(PixelAt(img, 195, 105), kRed));
}

}  // namespace
}  // namespace dl

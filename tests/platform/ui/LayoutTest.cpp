/*
 * These tests build small element trees on a canvas and check where they land on the screen, how
 * the canvas scales with the window, and in what order graphics are drawn. Positions are given in
 * canvas units with y up, while the expected corners are screen pixels with y down, so a number
 * has to be scaled and flipped between the two. The parent's rectangle, scale and rotation go into
 * each child's place, so a change to one element is checked through its children. The fixture's
 * canvas is 1280 x 720 at a scale of 1 unless a test sets another window.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// Two opposite corners are enough for an upright rectangle only; a turned element needs another
// check.
void ExpectCorners(const std::array<glm::vec2, 4>& c, glm::vec2 topLeft, glm::vec2 bottomRight) {
  // Screen corners: bottom-left, top-left, top-right, bottom-right (y down).
  EXPECT_NEAR(c[1].x, topLeft.x, 1e-3f);
  EXPECT_NEAR(c[1].y, topLeft.y, 1e-3f);
  EXPECT_NEAR(c[3].x, bottomRight.x, 1e-3f);
  EXPECT_NEAR(c[3].y, bottomRight.y, 1e-3f);
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    canvasObj = ui::CreateCanvas(engine, "Canvas");
    canvas = canvasObj->GetComponent<Canvas>();
  }
  UiSystem& sys() { return engine.GetSystem<UiSystem>(); }

  Engine engine;
  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, ScaleModesForWindowsOfEveryShape) {
  struct Case {
    CanvasScaleMode mode;
    glm::vec2 window;
    float scale;
  };
  // The window is compared with 1280 x 720 in each direction. For 1920 x 720 the ratios are 1.5
  // and 1: Shrink takes the smaller and Expand the larger. For 2560 x 720 the match mode mixes 2
  // and 1 into the square root of 2.
  const Case cases[] = {
      {CanvasScaleMode::Shrink, {1280, 720}, 1.0f},
      {CanvasScaleMode::Shrink, {2560, 1440}, 2.0f},
      {CanvasScaleMode::Shrink, {1920, 720}, 1.0f},   // wider: height limits
      {CanvasScaleMode::Shrink, {1280, 1440}, 1.0f},  // taller: width limits
      {CanvasScaleMode::Shrink, {640, 720}, 0.5f},
      {CanvasScaleMode::Expand, {1920, 720}, 1.5f},
      {CanvasScaleMode::MatchWidthOrHeight, {2560, 720}, 1.41421356f},  // half way in log space
      {CanvasScaleMode::ConstantPixelSize, {2560, 1440}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.window.x << "x" << c.window.y);
    canvas->scaleMode = c.mode;
    EXPECT_NEAR(canvas->ScaleFor(c.window), c.scale, 1e-5f);
    // The canvas is the window divided by the scale: 640 pixels at 0.5 are still 1280 units wide.
    EXPECT_NEAR(canvas->SizeFor(c.window).x, c.window.x / c.scale, 1e-2f);
  }
  EXPECT_EQ(canvas->ScaleFor({0, 0}), 1.0f);  // a minimised window does not divide by zero
}

TEST_F(LayoutTest, AnchorsKeepElementsAtTheirEdgesInAnyWindow) {
  Image* centre = ui::CreateImage(engine, canvasObj, "Centre", {0.5f, 0.5f}, {0, 0}, {200, 100});
  Image* topRight = ui::CreateImage(engine, canvasObj, "TopRight", {1, 1}, {-20, -20}, {100, 50});
  Image* bar = ui::CreateImage(engine, canvasObj, "Bar", {0.5f, 0}, {0, 0}, {0, 40});
  auto* barRt = bar->gameObject()->GetComponent<RectTransform>();
  // With the anchors apart, the width is added to the distance between them. The bar was made with
  // width 0, so it is exactly as wide as the canvas.
  barRt->anchorMin = {0, 0};
  barRt->anchorMax = {1, 0};  // stretched along the bottom edge

  struct Case {
    glm::vec2 window;
    glm::vec2 centreTL, centreBR, cornerTL, cornerBR, barTL, barBR;
  };
  // The corner element's right edge is 1280 - 20 = 1260 and its left edge 1160. At twice the
  // window size both the margin and the element double, giving 2320 to 2520.
  const Case cases[] = {
      {{1280, 720}, {540, 310}, {740, 410}, {1160, 20}, {1260, 70}, {0, 680}, {1280, 720}},
      {{2560, 1440}, {1080, 620}, {1480, 820}, {2320, 40}, {2520, 140}, {0, 1360}, {2560, 1440}},
      // A wider phone: same height, the canvas is 1600 wide; the corner element follows the edge.
      {{1600, 720}, {700, 310}, {900, 410}, {1480, 20}, {1580, 70}, {0, 680}, {1600, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
    sys().SetScreenSize(c.window);
    ExpectCorners(sys().ScreenCorners(*centre->gameObject()), c.centreTL, c.centreBR);
    ExpectCorners(sys().ScreenCorners(*topRight->gameObject()), c.cornerTL, c.cornerBR);
    ExpectCorners(sys().ScreenCorners(*bar->gameObject()), c.barTL, c.barBR);
  }
}

TEST_F(LayoutTest, ParentScaleAndRotationCarryToChildren) {
  // The panel covers 440 to 840 by 260 to 460 on the canvas.
  RectTransform* panel = ui::CreateElement(engine, canvasObj, "Panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
  Image* child = ui::CreateImage(engine, panel->gameObject(), "Child", {1, 1}, {0, 0}, {100, 100});
  // The child sits in the panel's top-right corner: canvas 740..840 x 360..460.
  ExpectCorners(sys().ScreenCorners(*child->gameObject()), {740, 260}, {840, 360});
  // A scale tween shrinks the panel about its centre, and the child with it.
  panel->transform().localScale = glm::vec3(0.5f);
  // The child began 100 to 200 units right of the panel's centre and now lies 50 to 100 from it,
  // so x is 690 to 740; its height halves towards the centre in the same way.
  ExpectCorners(sys().ScreenCorners(*child->gameObject()), {690, 310}, {740, 360});
  // Back to full size, so the turn below is measured on its own.
  panel->transform().localScale = glm::vec3(1.0f);
  // A quarter turn (counter-clockwise, about z) takes the top-right corner to the top-left.
  panel->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  // The child's local origin is its pivot, here the panel's top-right corner, at (200, 100) from
  // the centre. A quarter turn makes that (-100, 200).
  const glm::vec2 c = sys().LayoutOf(*child->gameObject()).ToCanvas({0, 0});
  EXPECT_NEAR(c.x, 640 - 100, 1e-3f);
  EXPECT_NEAR(c.y, 360 + 200, 1e-3f);
}

TEST_F(LayoutTest, StretchInsetAndObjectsWithoutRectTransformFillTheirParent) {
  RectTransform* panel = ui::CreateElement(engine, canvasObj, "Panel", {0, 0}, {100, 100}, {400, 200});
  // A plain object with no rectangle of its own; it must pass its parent's on, or the picture
  // inside would have nothing to stretch to.
  GameObject* group = engine.CreateObject("Group", panel->gameObject());
  Image* fill = ui::CreateImage(engine, group, "Fill", {0.5f, 0.5f}, {0, 0}, {0, 0});
  fill->gameObject()->GetComponent<RectTransform>()->Stretch(10);
  // Canvas y 100 to 300 becomes screen y 420 to 620 after the flip.
  ExpectCorners(sys().ScreenCorners(*group), {100, 420}, {500, 620});
  // The inset of 10 is taken off on all four sides.
  ExpectCorners(sys().ScreenCorners(*fill->gameObject()), {110, 430}, {490, 610});
}

TEST_F(LayoutTest, DrawListFollowsCanvasOrderThenHierarchy) {
  GameObject* top = ui::CreateCanvas(engine, "Top", 5);
  Image* overlay = ui::CreateImage(engine, top, "Overlay", {0.5f, 0.5f}, {0, 0}, {10, 10});
  Image* back = ui::CreateImage(engine, canvasObj, "Back", {0.5f, 0.5f}, {0, 0}, {10, 10});
  Image* front = ui::CreateImage(engine, canvasObj, "Front", {0.5f, 0.5f}, {0, 0}, {10, 10});
  Text* label = ui::CreateText(engine, front->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {10, 10}, "Hi");
  Image* hidden = ui::CreateImage(engine, canvasObj, "Hidden", {0.5f, 0.5f}, {0, 0}, {10, 10});
  // Two ways to leave the list are tested: here the whole object is inactive, and below only the
  // graphic is disabled.
  hidden->gameObject()->SetActive(false);
  Image* off = ui::CreateImage(engine, canvasObj, "Off", {0.5f, 0.5f}, {0, 0}, {10, 10});
  off->SetEnabled(false);
  // A canvas inside a canvas draws by its own order, not its place in the tree.
  GameObject* nested = ui::CreateCanvas(engine, "Nested", -1);
  // Order -1 must put its picture below everything on the outer canvas, although it is the last
  // child there.
  nested->SetParent(canvasObj);
  Image* under = ui::CreateImage(engine, nested, "Under", {0.5f, 0.5f}, {0, 0}, {10, 10});

  std::vector<Graphic*> order;
  for (const auto& item : sys().BuildDrawList()) order.push_back(item.graphic);
  // Canvas orders -1, 0 and 5 come first; within a canvas siblings follow their order of creation,
  // and a child comes right after its parent.
  EXPECT_EQ(order, (std::vector<Graphic*>{under, back, front, label, overlay}));

  // Hiding the canvas object takes its pictures out and leaves the order of the rest as it was.
  top->SetActive(false);
  order.clear();
  for (const auto& item : sys().BuildDrawList()) order.push_back(item.graphic);
  EXPECT_EQ(order, (std::vector<Graphic*>{under, back, front, label}));
}

TEST_F(LayoutTest, ImageFillAndOverrideSprite) {
  Image* img = ui::CreateImage(engine, canvasObj, "Bar", {0.5f, 0.5f}, {0, 0}, {100, 10});
  // Amounts outside 0 to 1 are clamped when they are set, so the bounds computed from them never
  // leave the picture.
  img->SetFillAmount(1.7f);
  EXPECT_EQ(img->fillAmount(), 1.0f);
  img->SetFillAmount(-0.2f);
  EXPECT_EQ(img->fillAmount(), 0.0f);
  img->SetFillAmount(0.25f);
  EXPECT_EQ(img->FillBounds(), glm::vec4(0, 0, 1, 1));  // Simple images ignore the fill
  img->type = ImageType::Filled;
  // The bounds are left, bottom, right and top as fractions of the picture.
  EXPECT_EQ(img->FillBounds(), glm::vec4(0, 0, 0.25f, 1));
  img->fillOrigin = 1;
  // Origin 1 fills from the far side: a quarter covers 0.75 to 1.
  EXPECT_EQ(img->FillBounds(), glm::vec4(0.75f, 0, 1, 1));
  img->fillMethod = FillMethod::Vertical;
  img->fillOrigin = 0;
  // Vertical with origin 0 grows from the bottom, so the top bound is now the one that carries the
  // amount.
  EXPECT_EQ(img->FillBounds(), glm::vec4(0, 0, 1, 0.25f));

  auto tex = Texture::Create(4, 4);
  img->sprite = Sprite::FromTexture(tex);
  EXPECT_EQ(img->activeSprite(), img->sprite);
  // The override takes the left half of the 4 x 4 texture: 2 of 4 columns give a right edge of 0.5
  // in texture coordinates.
  img->overrideSprite = Sprite::Create(tex, {0, 0, 2, 4});
  // The override wins while it is set, and the picture's own sprite is not replaced by it.
  EXPECT_EQ(img->activeSprite(), img->overrideSprite);
  EXPECT_EQ(img->activeSprite()->uv(), glm::vec4(0, 0, 0.5f, 1));
}

}  // namespace
}  // namespace dl

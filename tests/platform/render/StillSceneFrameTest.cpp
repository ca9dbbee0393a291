// Window frames over a still 3D picture (a menu) redraw only the box where the UI changed and
// are not shown again when nothing did: the window's picture must still be the whole frame.
#include <gtest/gtest.h>

#include <functional>

#include "GlTestEnv.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

using testing::SharedGl;

constexpr glm::ivec2 kSize{640, 360};

// A menu-like engine: a camera that only clears, a box and a label.
struct Menu {
  Menu() {
    auto* camera = e.CreateObject("Camera")->AddComponent<Camera>();
    camera->clearFlags = Camera::Clear::SolidColor;
    camera->backgroundColor = {0.1f, 0.2f, 0.4f, 1.0f};
    GameObject* canvas = ui::CreateCanvas(e, "Canvas");
    box = ui::CreateImage(e, canvas, "Box", {0, 1}, {300, -200}, {300, 160}, {0.9f, 0.2f, 0.1f, 1.0f});
    label = ui::CreateText(e, canvas, "Label", {0.5f, 0.5f}, {0, -150}, {700, 90}, "PLAY", 64);
    e.GetSystem<UiSystem>().SetScreenSize(glm::vec2(kSize));
    SharedGl().renderer->ForgetShownFrame();
  }
  // A tick of the real engine and a window frame; whether it drew anything.
  bool Frame() {
    e.Tick(1.0f / 60);
    return SharedGl().renderer->DrawToWindow(e, kSize);
  }
  // Frames until the picture is known to stand still, and then one that must not be drawn: the
  // scene's first frame goes to the window, the next is the first over the kept picture. (When
  // the renderer's last picture, an earlier menu's at the very same addresses, was this one, the
  // first is already over the kept picture and the second has nothing to draw.)
  bool Settle() {
    if (!Frame()) return false;
    Frame();
    return !Frame();
  }
  // The same frame drawn whole, as a screenshot draws it.
  PixelImage Whole() { return SharedGl().renderer->RenderToImage(e, kSize); }
  PixelImage Shown() { return SharedGl().renderer->ReadShownFrame(); }

  Engine e;
  Image* box = nullptr;
  Text* label = nullptr;
};

class StillSceneFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    DL_REQUIRE_GL();
    Log::SetEcho(false);
    samplesBefore = SharedGl().renderer->samples;
    SharedGl().renderer->samples = 0;  // as a window on software GL draws
  }
  void TearDown() override {
    if (SharedGl().renderer) SharedGl().renderer->samples = samplesBefore;
  }
  int samplesBefore = 4;
};

TEST_F(StillSceneFrame, AFrameWithNothingChangedIsNotDrawnAgain) {
  Menu m;
  ASSERT_TRUE(m.Settle());
  const PixelImage shown = m.Shown();
  ASSERT_EQ(shown.width, kSize.x);
  EXPECT_EQ(shown.rgba, m.Whole().rgba);
  EXPECT_FALSE(m.Frame());
  // The window lost its picture (exposed): the next frame repaints it.
  SharedGl().renderer->ForgetShownFrame();
  EXPECT_TRUE(m.Frame());
  EXPECT_EQ(m.Shown().rgba, m.Whole().rgba);
}

TEST_F(StillSceneFrame, EveryChangeIsDrawnAndThePartlyRedrawnFrameEqualsAWholeOne) {
  const struct {
    const char* name;
    std::function<void(Menu&)> change;
  } kCases[] = {
      {"a label's text", [](Menu& m) { m.label->text = "QUIT"; }},
      {"a label's colour",
       [](Menu& m) {
         m.label->color = {1.0f, 0.8f, 0.2f, 1.0f};
       }},
      // Where the box was must show the scene again, not the box.
      {"an image moved",
       [](Menu& m) {
         m.box->gameObject()->GetComponent<RectTransform>()->anchoredPosition += glm::vec2(90, -40);
       }},
      {"an image's colour",
       [](Menu& m) {
         m.box->color = {0.2f, 0.9f, 0.3f, 1.0f};
       }},
      {"an image hidden", [](Menu& m) { m.box->gameObject()->SetActive(false); }},
      {"the camera's clear colour",
       [](Menu& m) {
         m.e.Find("Camera")->GetComponent<Camera>()->backgroundColor = {0.5f, 0.1f, 0.1f, 1.0f};
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Menu m;
    ASSERT_TRUE(m.Settle());
    const PixelImage before = m.Shown();
    c.change(m);
    EXPECT_TRUE(m.Frame());
    // A changed UI repaints its box in that frame; a changed scene takes one frame straight
    // to the window before it is still again.
    m.Frame();
    const PixelImage after = m.Shown();
    ASSERT_EQ(after.width, kSize.x);
    EXPECT_NE(after.rgba, before.rgba);
    EXPECT_EQ(after.rgba, m.Whole().rgba);
  }
}

}  // namespace
}  // namespace dl

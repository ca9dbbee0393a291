/*
 * These tests place buttons and pictures on canvases and check which element a screen point hits,
 * which button takes the tap, and when a click is delivered. A hit has two parts, the topmost
 * object that catches the point and the selectable that receives the tap, and the second can be
 * empty while the first is not. Taps come in as pointer down and up, or by button name as a script
 * would send them, and both ways have to agree on what is covered. Each button made by the fixture
 * adds its name to a shared list when clicked, so the list gives the order of clicks.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// Screen point of a canvas point on the 1280 x 720 window (y flips).
glm::vec2 At(float x, float y) {
  // Canvas y runs up and screen y runs down: canvas (560, 500) is screen (560, 220). This holds
  // only while the window is 720 high and the canvas scale is 1.
  return {x, 720.0f - y};
}

class HitTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    menu = ui::CreateCanvas(engine, "Menu", 0);
    // Play covers 540 to 740 by 310 to 410 on the canvas.
    play = Make(menu, "Play", {640, 360});
    // The label covers only 590 to 690 across, so a tap at x 560 meets the button's picture and
    // one at 620 meets the label.
    label = ui::CreateText(engine, play->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {100, 40}, "PLAY");
    label->raycastTarget = true;  // a label that catches taps hands them to its button
  }
  Button* Make(GameObject* parent, const char* name, glm::vec2 centre, glm::vec2 size = {200, 100}) {
    Button* b = ui::CreateButton(engine, parent, name, {0, 0}, centre, size, "");
    // The element is created with its bottom-left corner as pivot. Moving the pivot to the middle
    // makes the given position the button's centre.
    b->gameObject()->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    // The listener keeps the name pointer, not a copy, so a caller must pass a string that
    // outlives the button, such as a literal.
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  UiSystem& sys() { return engine.GetSystem<UiSystem>(); }
  GameObject* HitObject(glm::vec2 p) { return sys().HitTest(p).object; }
  Selectable* Target(glm::vec2 p) { return sys().HitTest(p).target; }

  Engine engine;
  GameObject* menu = nullptr;
  Button* play = nullptr;
  Text* label = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(HitTestTest, TheTopmostTargetUnderTheTapDecides) {
  Button* later = Make(menu, "Later", {800, 360});  // overlaps Play on 700..740, drawn above it
  GameObject* overlay = ui::CreateCanvas(engine, "Overlay", 10);
  // Made after, but on a higher canvas: the popup covers both.
  Button* popup = Make(overlay, "Popup", {900, 360}, {100, 100});
  // Made later than the popup but away from it. It covers 540 to 580 by 480 to 520 once its pivot
  // is centred below.
  Image* blocker = ui::CreateImage(engine, overlay, "Blocker", {0, 0}, {560, 500}, {40, 40});
  (void)popup;
  (void)later;

  // Object and target are listed apart because a picture can stop a tap without anyone receiving
  // it.
  struct Case {
    const char* what;
    glm::vec2 point;
    const char* object;  // topmost raycast target (nullptr: nothing)
    const char* target;  // the selectable that takes the tap (nullptr: none)
  };
  const Case cases[] = {
      {"a button's own picture", At(560, 360), "Play", "Play"},
      {"its label hands the tap to the button", At(620, 360), "Label", "Play"},
      {"the later sibling is on top", At(720, 360), "Later", "Later"},
      {"a higher canvas is on top", At(880, 360), "Popup", "Popup"},
      {"a picture above a button blocks it", At(560, 500), "Blocker", nullptr},
      {"empty screen", At(100, 100), nullptr, nullptr},
  };
  blocker->gameObject()->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  // Made last, yet still covered: the order of the canvases counts before the order of creation.
  Make(menu, "Under", {560, 500});  // under the blocker
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UiHit hit = sys().HitTest(c.point);
    // A missing object becomes an empty string on both sides, so a miss compares like a name and a
    // failure prints readably.
    EXPECT_EQ(hit.object ? hit.object->name() : "", c.object ? c.object : "");
    EXPECT_EQ(hit.target ? hit.target->gameObject()->name() : "", c.target ? c.target : "");
  }
}

TEST_F(HitTestTest, InactiveDisabledAndShrunkElementsNeverTakeATap) {
  Button* top = Make(menu, "Top", {640, 360});  // exactly over Play
  Image* topImage = top->gameObject()->GetComponent<Image>();
  // Left of Play's label, so when Top steps aside the object hit is Play itself and not its label.
  const glm::vec2 p = At(560, 360);
  ASSERT_EQ(Target(p), top);

  // Each change comes with its undo, so every step starts from the same scene and tests one
  // condition alone.
  struct Step {
    const char* what;
    std::function<void()> change, undo;
    const char* object;
    const char* target;
  };
  const Step steps[] = {
      {"inactive: Play gets it", [&] { top->gameObject()->SetActive(false); },
       [&] { top->gameObject()->SetActive(true); }, "Play", "Play"},
      {"at scale 0 (a closed panel element): Play gets it",
       [&] { top->transform().localScale = glm::vec3(0); },
       [&] { top->transform().localScale = glm::vec3(1); }, "Play", "Play"},
      {"not interactable: it still swallows the tap", [&] { top->interactable = false; },
       [&] { top->interactable = true; }, "Top", nullptr},
      {"picture disabled: the button's own rectangle no longer catches", [&] { topImage->SetEnabled(false); },
       [&] { topImage->SetEnabled(true); }, "Play", "Play"},
      {"picture not a raycast target", [&] { topImage->raycastTarget = false; },
       [&] { topImage->raycastTarget = true; }, "Play", "Play"},
      {"button component disabled: its picture blocks, nobody takes it", [&] { top->SetEnabled(false); },
       [&] { top->SetEnabled(true); }, "Top", nullptr},
      {"its canvas disabled", [&] { menu->GetComponent<Canvas>()->SetEnabled(false); },
       [&] { menu->GetComponent<Canvas>()->SetEnabled(true); }, "", nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    const UiHit hit = sys().HitTest(p);
    EXPECT_EQ(hit.object ? hit.object->name() : "", s.object ? s.object : "");
    EXPECT_EQ(hit.target ? hit.target->gameObject()->name() : "", s.target ? s.target : "");
    s.undo();
    // Stops the test here, because a state left over from one step would make the later results
    // meaningless.
    ASSERT_EQ(Target(p), top) << "undo did not restore";
  }
}

TEST_F(HitTestTest, ButtonWithoutPictureAnswersOnItsRectangle) {
  // The element has no graphic and covers 100 to 150 by 600 to 650, so only the button's own
  // rectangle can catch the point.
  auto* rt = ui::CreateElement(engine, menu, "Bare", {0, 0}, {100, 600}, {50, 50});
  auto* bare = rt->gameObject()->AddComponent<Button>();
  EXPECT_EQ(Target(At(120, 620)), bare);
}

TEST_F(HitTestTest, HitTestingFollowsTheWindowSize) {
  // Twice the size in both directions gives a canvas scale of 2, so canvas x 560 is now at screen
  // x 1120.
  sys().SetScreenSize({2560, 1440});
  EXPECT_EQ(Target({2 * 560.0f, 2 * 360.0f}), play);
  // Canvas x 800 lies to the right of Play, which ends at 740.
  EXPECT_EQ(Target({2 * 800.0f, 2 * 360.0f}), nullptr);
  sys().SetScreenSize({1600, 720});  // wider: the canvas is 1600 wide, Play stays put (left-anchored)
  EXPECT_EQ(Target({560, 360}), play);
}

TEST_F(HitTestTest, ATapIsADownAndAnUpOnTheSameButton) {
  Button* other = Make(menu, "Other", {640, 100});
  sys().PointerDown(At(560, 360));
  EXPECT_TRUE(play->pressed());
  // The pressed look shows from the moment the pointer goes down, while the click waits for the
  // release.
  EXPECT_EQ(play->CurrentTint(), play->pressedColor);
  EXPECT_TRUE(clicks.empty());
  // The release need not be at the same point, only on the same button.
  sys().PointerUp(At(600, 380));
  EXPECT_FALSE(play->pressed());
  EXPECT_EQ(clicks, std::vector<std::string>{"Play"});

  sys().PointerDown(At(560, 360));  // slide off to another button: no click
  sys().PointerUp(At(640, 100));
  EXPECT_EQ(clicks.size(), 1u);

  sys().PointerDown(At(640, 100));  // made non-interactable while held: no click
  // Whether the button may be clicked is decided at the release, not only at the press.
  other->interactable = false;
  sys().PointerUp(At(640, 100));
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(other->pressed());
  EXPECT_EQ(other->CurrentTint(), other->disabledColor);
}

TEST_F(HitTestTest, ClickListenersMayChangeTheirOwnList) {
  int first = 0, second = 0;
  // Removes the fixture's own listener, so just the two counters below respond.
  play->onClick.RemoveAllListeners();
  // Captured by reference because the id is known only after AddListener has returned; the
  // listener reads it when it runs.
  uint64_t id = 0;
  id = play->onClick.AddListener([&] {
    ++first;
    play->onClick.RemoveListener(id);
    play->onClick.AddListener([&] { ++second; });
  });
  EXPECT_TRUE(play->Press());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);  // added during the click: runs from the next one
  // The listener that removed itself stays gone, and the one added during the first click now
  // runs.
  EXPECT_TRUE(play->Press());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(HitTestTest, PressByNameForScripts) {
  Button* menuBtn = Make(menu, "MainMenu", {200, 200});
  GameObject* panel = ui::CreateCanvas(engine, "Panel", 3);
  Button* panelBtn = Make(panel, "MainMenu", {200, 200});  // same name, on top
  Button* closed = Make(menu, "Closed", {400, 200});
  closed->gameObject()->SetActive(false);
  Button* locked = Make(menu, "Locked", {600, 200});
  locked->interactable = false;

  using R = UiSystem::PressResult;
  // The lower button of this name is covered by the upper one, so the press must settle on the one
  // that can be tapped.
  EXPECT_EQ(sys().PressByName("MainMenu"), R::Pressed);
  // An inactive button is told apart from a missing name, so a script can learn why its press did
  // nothing.
  EXPECT_EQ(sys().PressByName("Closed"), R::Inactive);
  EXPECT_EQ(sys().PressByName("Locked"), R::NotInteractable);
  EXPECT_EQ(sys().PressByName("Nope"), R::NotFound);
  EXPECT_EQ(clicks, std::vector<std::string>{"MainMenu"});
  // The topmost of the two was pressed; hide it and the other one answers.
  panel->SetActive(false);
  EXPECT_EQ(sys().PressByName("MainMenu"), R::Pressed);
  EXPECT_EQ(clicks.size(), 2u);
  (void)menuBtn;
  (void)panelBtn;

  std::vector<std::string> names;
  for (Selectable* s : sys().Tappable()) names.push_back(s->gameObject()->name());
  // Closed is inactive, Locked is not interactable and the panel is hidden, so these are left out.
  // MainMenu was made after Play and so lies above it.
  EXPECT_EQ(names, (std::vector<std::string>{"MainMenu", "Play"}));  // topmost first
}

TEST_F(HitTestTest, ScriptsCannotPressWhatAPanelCovers) {
  Button* aside = Make(menu, "Aside", {1100, 100});
  (void)aside;
  // A modal panel's backdrop over the middle of the screen, on a higher canvas.
  GameObject* modal = ui::CreateCanvas(engine, "Modal", 5);
  // The backdrop covers 340 to 940 by 160 to 560, which hides all of Play and leaves Aside, from x
  // 1000 on, in the open.
  Image* backdrop = ui::CreateImage(engine, modal, "Backdrop", {0, 0}, {340, 160}, {600, 400});
  using R = UiSystem::PressResult;
  auto tappable = [this] {
    std::vector<std::string> names;
    for (Selectable* s : sys().Tappable()) names.push_back(s->gameObject()->name());
    return names;
  };

  // Play is active and interactable, so being covered is the only thing that stops the press.
  EXPECT_EQ(sys().PressByName("Play"), R::Covered);
  EXPECT_EQ(sys().PressByName("Aside"), R::Pressed) << "clear of the backdrop";
  // The list of tappable buttons follows the same rule as PressByName: a covered button is not
  // offered.
  EXPECT_EQ(tappable(), std::vector<std::string>{"Aside"});
  // A tap on the button's label position lands on the backdrop too: the two roads agree.
  EXPECT_EQ(Target(At(640, 360)), nullptr);

  backdrop->raycastTarget = false;  // a decorative shade that lets taps through
  EXPECT_EQ(sys().PressByName("Play"), R::Pressed);
  backdrop->raycastTarget = true;
  // With taps caught again, hiding the whole canvas must uncover Play just as well as the raycast
  // flag did.
  modal->SetActive(false);
  EXPECT_EQ(sys().PressByName("Play"), R::Pressed);
  // The refused press left no entry; only the successful ones are here, in order.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Aside", "Play", "Play"}));
}

}  // namespace
}  // namespace dl

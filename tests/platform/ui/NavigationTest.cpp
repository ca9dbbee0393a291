// Keyboard and pad focus over a menu and a panel, the mouse's hover, sliders, and Enter in a
// text field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// Checks which control holds the keyboard focus, the hover and the text focus as input arrives and
// the scene changes. A fixture puts four buttons on one canvas; the tests send input straight to
// the UI system and read back a name or the recorded clicks. Navigation, Enter and the pointer act
// at once, while scene changes reach the focus on an engine tick, so those tests tick before
// looking. Layout positions have y up from the bottom of a 720-high screen, and pointer positions
// have y down: At turns y 500 into 220.
glm::vec2 At(float x, float y) {
  return {x, 720.0f - y};
}

class NavigationTest : public ::testing::Test {
 public:  // the case tables below reach the menu
  void SetUp() override {
    Log::SetEcho(false);
    menu = ui::CreateCanvas(engine, "Menu", 0);
    // A column of three and one to the right of the middle one.
    Make(menu, "Play", {640, 500});
    Make(menu, "Settings", {640, 360});
    Make(menu, "Quit", {640, 220});
    // Shop sits 20 lower than Settings, so of these two equal-sized buttons Settings is the
    // topmost, which decides who gets the focus when Play is out of reach.
    Make(menu, "Shop", {1000, 340});
  }
  // The pivot is moved to the middle so that centre means the button's centre: {640, 500} with the
  // default size spans x 540 to 740 and y 460 to 540. The listener keeps the name pointer, not a
  // copy of the text, so pass a string literal or something that outlives the button.
  Button* Make(GameObject* parent, const char* name, glm::vec2 centre, glm::vec2 size = {200, 80}) {
    Button* b = ui::CreateButton(engine, parent, name, {0, 0}, centre, size, "");
    b->gameObject()->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  UiSystem& ui() { return engine.GetSystem<UiSystem>(); }
  // Gives an empty string when nothing has the focus, so tests can compare that case like a name.
  std::string Focus() {
    Selectable* s = ui().navFocus();
    return s ? s->gameObject()->name() : "";
  }
  // A dimmed panel over the whole menu with two buttons.
  GameObject* OpenPanel() {
    // The panel is a child of the menu made after its buttons, so it is drawn over them. Its zero
    // size doesn't matter, since Stretch makes it fill the canvas.
    Image* dim = ui::CreateImage(engine, menu, "Panel", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 0, 0.6f});
    dim->gameObject()->GetComponent<RectTransform>()->Stretch();
    Make(dim->gameObject(), "Yes", {500, 300});
    Make(dim->gameObject(), "No", {780, 300});
    return dim->gameObject();
  }

  Engine engine;
  GameObject* menu = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(NavigationTest, ArrowsWalkTheMenuAndEnterPresses) {
  struct Step {
    NavDirection way;
    const char* focus;  // after the press
  };
  // The first press only shows the focus: on the biggest button, the topmost of equals.
  const Step steps[] = {
      {NavDirection::Down, "Play"},     {NavDirection::Down, "Settings"}, {NavDirection::Up, "Play"},
      {NavDirection::Up, "Play"},       {NavDirection::Down, "Settings"}, {NavDirection::Right, "Shop"},
      {NavDirection::Left, "Settings"}, {NavDirection::Down, "Quit"},     {NavDirection::Right, "Shop"}};
  // The steps share one focus: each starts where the one before ended, so reordering them changes
  // the expected names.
  for (const Step& s : steps) {
    ui().Navigate(s.way);
    EXPECT_EQ(Focus(), s.focus);
  }
  EXPECT_TRUE(ui().navFocus()->highlighted());
  EXPECT_TRUE(ui().Submit());
  EXPECT_EQ(clicks, std::vector<std::string>{"Shop"});
}

// A wide button over a row of small ones, and a row up top, as on a front screen: sideways the
// focus goes to the nearest button wholly on that side, not to one that starts under the wide one.
TEST_F(NavigationTest, SidewaysGoesToTheNearestButtonWhollyOnThatSide) {
  GameObject* screen = ui::CreateCanvas(engine, "Front", 1);
  // Wide spans x 460 to 820. RowB starts at 755, under it, and so does not count as being to its
  // right; RowC starts at 965 and does. TopB, from 934, is also wholly to the right but further
  // away vertically.
  Make(screen, "Wide", {640, 320}, {360, 110});
  Make(screen, "RowA", {640, 116}, {190, 60});
  Make(screen, "RowB", {850, 116}, {190, 60});
  Make(screen, "RowC", {1060, 116}, {190, 60});
  Make(screen, "TopA", {841, 664}, {150, 60});
  Make(screen, "TopB", {1009, 664}, {150, 60});
  // The menu's buttons would otherwise still be there as targets beside the ones under test.
  menu->SetActive(false);
  struct Step {
    const char* from;
    NavDirection way;
    const char* to;
  };
  for (const Step& s : {Step{"Wide", NavDirection::Right, "RowC"}, Step{"RowB", NavDirection::Up, "Wide"},
                        Step{"RowA", NavDirection::Right, "RowB"}, Step{"TopA", NavDirection::Right, "TopB"},
                        Step{"Wide", NavDirection::Down, "RowA"}, Step{"RowB", NavDirection::Left, "RowA"}}) {
    SCOPED_TRACE(std::string(s.from) + " -> " + s.to);
    // Setting the focus by hand makes each case independent of the one before.
    ui().SetNavFocus(engine.Find(s.from)->GetComponent<Button>());
    ui().Navigate(s.way);
    EXPECT_EQ(Focus(), s.to);
  }
}

TEST_F(NavigationTest, NothingUnderAPanelTakesTheFocusAndItComesBackWhenThePanelCloses) {
  ui().Navigate(NavDirection::Down);
  ui().Navigate(NavDirection::Down);
  ASSERT_EQ(Focus(), "Settings");
  GameObject* panel = OpenPanel();
  engine.Tick(1.0f / 60);
  EXPECT_TRUE(Focus() == "Yes" || Focus() == "No") << Focus();
  // Yes is left of No, so whatever Up and Down do, the closing Left, Right, Left must end on Yes.
  for (NavDirection d :
       {NavDirection::Up, NavDirection::Down, NavDirection::Left, NavDirection::Right, NavDirection::Left}) {
    ui().Navigate(d);
    EXPECT_TRUE(Focus() == "Yes" || Focus() == "No") << Focus();
  }
  EXPECT_EQ(Focus(), "Yes");
  panel->SetActive(false);
  engine.Tick(1.0f / 60);
  EXPECT_EQ(Focus(), "Play") << "back on the menu, on its first button";
  // A button drawn under an ad is out of reach as well.
  ui().SetCoveredAreas({{At(540, 540), At(740, 460)}});
  // The covered area is exactly Play's rectangle, given as its top left and bottom right corners
  // in pointer coordinates.
  engine.Tick(1.0f / 60);
  EXPECT_NE(Focus(), "Play");
  ui().Submit();
  EXPECT_TRUE(clicks.empty() || clicks.back() != "Play");
  // A dialog's safe answer comes first.
  ui().SetCoveredAreas({});
  GameObject* again = OpenPanel();
  // No was made last, so it is the last child. The flag has to be set before the tick, which is
  // when the new panel takes the focus.
  again->children().back()->GetComponent<Button>()->preferredFocus = true;  // "No"
  engine.Tick(1.0f / 60);
  EXPECT_EQ(Focus(), "No");
}

// The focus is checked every frame against the focused button alone: whatever takes that button
// out of reach moves the focus on, and what leaves it in reach keeps it there.
struct ReachCase {
  const char* what;
  // A plain function pointer, so the lambdas can't capture anything and get the fixture and the
  // focused button as arguments.
  void (*change)(NavigationTest& t, GameObject& settings);
  // Empty when no button is left in reach.
  const char* focus;  // one frame later
};

const ReachCase kReachCases[] = {
    {"nothing changes", [](NavigationTest&, GameObject&) {}, "Settings"},
    {"another button is switched off",
     [](NavigationTest& t, GameObject&) {
       t.engine.Find("Shop")->GetComponent<Button>()->interactable = false;
     },
     "Settings"},
    {"it moves to an empty place",
     [](NavigationTest&, GameObject& s) {
       // Spans x 200 to 400 and y 560 to 640, clear of the other three buttons.
       s.GetComponent<RectTransform>()->anchoredPosition = {300, 600};
     },
     "Settings"},
    {"it is switched off",
     [](NavigationTest&, GameObject& s) { s.GetComponent<Button>()->interactable = false; }, "Play"},
    {"it is hidden", [](NavigationTest&, GameObject& s) { s.SetActive(false); }, "Play"},
    {"it moves under a button drawn after it",
     [](NavigationTest&, GameObject& s) {
       // This is Shop's own place, and Shop was made later, so it is drawn over Settings.
       s.GetComponent<RectTransform>()->anchoredPosition = {1000, 340};
     },
     "Play"},
    {"it shrinks to nothing",
     [](NavigationTest&, GameObject& s) {
       s.GetComponent<RectTransform>()->sizeDelta = {0, 0};
     },
     "Play"},
    {"an ad is drawn over it",
     [](NavigationTest& t, GameObject&) {
       // Exactly the rectangle of Settings: x 540 to 740, y 320 to 400.
       t.ui().SetCoveredAreas({{At(540, 400), At(740, 320)}});
     },
     "Play"},
    {"its canvas is switched off",
     [](NavigationTest& t, GameObject&) { t.menu->GetComponent<Canvas>()->SetEnabled(false); }, ""},
    {"a canvas drawn on top covers the screen",
     [](NavigationTest& t, GameObject&) {
       // Order 5 puts it above the menu's 0. It has no button of its own, so the focus has nowhere
       // to go.
       GameObject* top = ui::CreateCanvas(t.engine, "Cover", 5);
       ui::CreateImage(t.engine, top, "Dim", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 0, 0.6f})
           ->gameObject()
           ->GetComponent<RectTransform>()
           ->Stretch();
     },
     ""},
    {"it becomes a canvas of its own, switched off",
     [](NavigationTest&, GameObject& s) { s.AddComponent<Canvas>()->SetEnabled(false); }, "Play"},
};

// GoogleTest finds this by its name and argument type; without it a case would be printed as raw
// bytes.
void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << c.what;
}

class FocusReachTest : public NavigationTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(FocusReachTest, TheFocusLeavesAButtonAsSoonAsItGoesOutOfReach) {
  const ReachCase& c = GetParam();
  ui().SetNavFocus(engine.Find("Settings")->GetComponent<Button>());
  // A frame before the change shows that Settings holds the focus by itself, so a later move comes
  // from the change.
  engine.Tick(1.0f / 60);
  ASSERT_EQ(Focus(), "Settings");
  c.change(*this, *engine.Find("Settings"));
  engine.Tick(1.0f / 60);
  EXPECT_EQ(Focus(), c.focus) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Changes, FocusReachTest, ::testing::ValuesIn(kReachCases));

TEST_F(NavigationTest, AButtonThatComesIntoReachTakesTheFocusLeftWithNowhereToGo) {
  ui().Navigate(NavDirection::Down);
  ASSERT_EQ(Focus(), "Play");
  menu->GetComponent<Canvas>()->SetEnabled(false);
  engine.Tick(1.0f / 60);
  ASSERT_EQ(Focus(), "");
  menu->GetComponent<Canvas>()->SetEnabled(true);
  // Set before the next tick, so the returning canvas has no frame in which its buttons are in
  // reach.
  ui().SetCoveredAreas({{At(0, 720), At(1280, 0)}});  // an ad over everything
  engine.Tick(1.0f / 60);
  EXPECT_EQ(Focus(), "");
  // Covers y 420 to 720, which takes in Play (460 to 540) but not Settings (320 to 400). No key is
  // pressed: the tick alone brings the focus back.
  ui().SetCoveredAreas({{At(0, 720), At(1280, 420)}});  // over the top half only
  engine.Tick(1.0f / 60);
  EXPECT_EQ(Focus(), "Settings") << "the biggest button out of the ad's way, the topmost of equals";
}

TEST_F(NavigationTest, LookingAroundInALevelPutsTheFocusAwayUntilTheNextPanel) {
  ui().Navigate(NavDirection::Down);
  ui().Navigate(NavDirection::Down);
  ASSERT_EQ(Focus(), "Settings");
  ui().SetNavSuspended(true);  // the pointer is captured: playing
  engine.Tick(1.0f / 60);
  EXPECT_EQ(Focus(), "");
  EXPECT_FALSE(ui().Submit());
  ui().SetNavSuspended(false);  // a panel released the pointer
  engine.Tick(1.0f / 60);
  // The focus is chosen afresh, not restored to Settings, which had it before.
  EXPECT_EQ(Focus(), "Play") << "the keyboard player gets a focus again, on the first button";
}

TEST_F(NavigationTest, TheMouseLightsUpWhatItIsOverAndTakesTheKeyboardFocusAway) {
  ui().Navigate(NavDirection::Down);
  ui().PointerMove(At(1000, 340));
  EXPECT_EQ(ui().hovered()->gameObject()->name(), "Shop");
  EXPECT_TRUE(ui().hovered()->highlighted());
  ui().PointerMove(At(100, 100));
  EXPECT_EQ(ui().hovered(), nullptr);
  ui().PointerMove(At(640, 500));
  OpenPanel();
  // The pointer rests over Play and sends no event, so the tick itself has to work out the hover
  // again.
  engine.Tick(1.0f / 60);
  EXPECT_EQ(ui().hovered(), nullptr) << "a panel opened under a still mouse";
  ui().PointerDown(At(500, 300));
  ui().PointerUp(At(500, 300));
  // Neither the opened panel nor the click brings the keyboard focus back while the mouse is in
  // use.
  EXPECT_EQ(Focus(), "");
  EXPECT_EQ(clicks, std::vector<std::string>{"Yes"});
}

TEST_F(NavigationTest, ASliderStepsWithTheSideArrowsAndFollowsADrag) {
  Slider* s = ui::CreateImage(engine, menu, "Volume", {0, 0}, {640, 100}, {400, 40})
                  ->gameObject()
                  ->AddComponent<Slider>();
  // With a centred pivot the slider spans x 440 to 840, so a press at 540 gives (540 - 440) / 400
  // = 0.25.
  s->gameObject()->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  s->step = 0.1f;
  s->SetValueWithoutNotify(0.5f);
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  ui().SetNavFocus(s);
  ui().Navigate(NavDirection::Right);
  EXPECT_NEAR(s->value(), 0.6f, 1e-5);
  EXPECT_EQ(Focus(), "Volume") << "the side arrows stay on the slider";
  // Four presses reach 1.0 from 0.6; the last two push against the end and must neither move the
  // focus nor report a change.
  for (int i = 0; i < 6; ++i) ui().Navigate(NavDirection::Right);
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  ui().Navigate(NavDirection::Up);
  EXPECT_EQ(Focus(), "Quit");
  ui().PointerDown(At(540, 100));  // a quarter along
  EXPECT_NEAR(s->value(), 0.25f, 1e-3);
  // The pointer is far outside the slider, but the drag still holds it and the value stops at the
  // end.
  ui().PointerMove(At(2000, 100));  // dragged past the end
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  ui().PointerUp(At(2000, 100));
  // Five changes from the arrows (0.6 to 1.0), then 0.25 from the press and 1.0 from the drag.
  // Presses at the end and the release add none.
  EXPECT_EQ(seen.size(), 7u);
}

TEST_F(NavigationTest, EnterInATextFieldConfirmsIt) {
  InputField* field = ui::CreateInputField(engine, menu, "Name", {0, 0}, {300, 650}, {300, 60}, "name");
  std::vector<std::string> submitted;
  field->onSubmit.AddListener([&](const std::string& t) { submitted.push_back(t); });
  ui().SetNavFocus(field);
  EXPECT_TRUE(ui().Submit()) << "Enter on the field starts typing";
  EXPECT_EQ(ui().focused(), field);
  ui().TypeText("Ann");
  ui().Navigate(NavDirection::Down);  // the focus moves on; the text focus stays
  // The text focus takes Enter ahead of the navigation focus, so the field is confirmed and the
  // button now in focus is not clicked.
  EXPECT_TRUE(ui().Submit());
  EXPECT_EQ(submitted, std::vector<std::string>{"Ann"});
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace dl

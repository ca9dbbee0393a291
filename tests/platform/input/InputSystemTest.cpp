/*
 * Drives the input system with raw mouse, key, pad, touch and text events and checks what a frame
 * makes of them. Events handed in between ticks are applied by the next tick, which sets the down,
 * held and up states that components read in their Update. A polling component counts the down
 * frames from inside the tick, while the tests read the same states after it. A second fixture
 * adds two large buttons, to show that pointer events reach the UI as well as the virtual buttons.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// Counts, from its own Update, the frames in which the virtual buttons went down.
class Poller : public Component {
 public:
  Poller() { Think(ThinkUpdate); }
  void Update() override {
    auto& in = engine().GetSystem<InputSystem>();
    // One count is added per frame in which the button reads as down, so a down state lasting a
    // frame too long would show up as an extra count.
    if (in.BackDown()) ++back;
    if (in.FireDown()) ++fire;
  }
  int back = 0;
  int fire = 0;
};

class InputSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    poller = engine.CreateObject("Poller")->AddComponent<Poller>();
  }
  InputSystem& in() { return engine.GetSystem<InputSystem>(); }
  void Frame() { engine.Tick(1.0f / 60); }

  Engine engine;
  Poller* poller = nullptr;
};

TEST_F(InputSystemTest, EverySourceOfAVirtualButtonWentDownForExactlyOneFrame) {
  struct Case {
    const char* what;
    std::function<void(InputSystem&)> press, release;
    bool fire;  // else back
  };
  // The trigger is analog: 0.8 has to count as pressed and 0.1 as released. The touch begins and
  // ends with the same finger id, 7, which ties the two events together.
  const Case cases[] = {
      {"left mouse",
       [](auto& i) {
         i.OnMouseButton(MouseButton::Left, true, {5, 5});
       },
       [](auto& i) {
         i.OnMouseButton(MouseButton::Left, false, {5, 5});
       },
       true},
      {"left ctrl", [](auto& i) { i.OnKey(Key::LeftCtrl, true); },
       [](auto& i) { i.OnKey(Key::LeftCtrl, false); }, true},
      {"right trigger", [](auto& i) { i.OnPadAxis(PadAxis::TriggerRight, 0.8f); },
       [](auto& i) { i.OnPadAxis(PadAxis::TriggerRight, 0.1f); }, true},
      {"touch",
       [](auto& i) {
         i.OnTouch(7, TouchPhase::Began, {5, 5});
       },
       [](auto& i) {
         i.OnTouch(7, TouchPhase::Ended, {5, 5});
       },
       true},
      {"escape", [](auto& i) { i.OnKey(Key::Escape, true); }, [](auto& i) { i.OnKey(Key::Escape, false); },
       false},
      {"pad back", [](auto& i) { i.OnPadButton(PadButton::Back, true); },
       [](auto& i) { i.OnPadButton(PadButton::Back, false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* name = c.fire ? "Fire1" : "Back";
    // A reference, so the reset below clears the tally of the button under test and leaves the
    // other one standing for the sum after the loop.
    int& count = c.fire ? poller->fire : poller->back;
    count = 0;
    c.press(in());
    EXPECT_FALSE(in().GetButtonDown(name)) << "applied before the frame";
    Frame();
    EXPECT_TRUE(in().GetButtonDown(name));
    EXPECT_TRUE(in().GetButton(name));
    Frame();  // still held: not down again
    Frame();
    EXPECT_FALSE(in().GetButtonDown(name));
    EXPECT_TRUE(in().GetButton(name));
    c.release(in());
    Frame();
    EXPECT_TRUE(in().GetButtonUp(name));
    EXPECT_FALSE(in().GetButton(name));
    // A press and release between two frames still counts as one press.
    c.press(in());
    // Both events are waiting when the frame starts. The button must read as down for that frame
    // although the control is already up, which is why GetButton is false beside a true
    // GetButtonDown.
    c.release(in());
    Frame();
    EXPECT_TRUE(in().GetButtonDown(name));
    EXPECT_FALSE(in().GetButton(name));
    Frame();
    // One count comes from the long hold and one from the quick press.
    EXPECT_EQ(count, 2);
  }
  // Fire keeps 2 from the touch case and back ends with 2 from the pad back case, giving 4. A back
  // control that also fired would raise the sum.
  EXPECT_EQ(poller->back + poller->fire, 4) << "no source pressed the other button";
}

TEST_F(InputSystemTest, PressesMadeBetweenFramesAreSeenByTheNextFrame) {
  // A test or tool pressing between two ticks must not lose the press to the next frame's reset.
  EXPECT_TRUE(in().PressBack());
  EXPECT_TRUE(in().PressFire());
  Frame();
  EXPECT_EQ(poller->back, 1);
  EXPECT_EQ(poller->fire, 1);
  EXPECT_TRUE(in().BackDown()) << "down for the whole of that frame";
  // No release is sent for these presses; the button comes up by itself on the following frame.
  Frame();
  EXPECT_FALSE(in().BackDown()) << "and released the next";
  EXPECT_FALSE(in().FireDown());
  Frame();
  EXPECT_EQ(poller->back, 1);
  EXPECT_EQ(poller->fire, 1);
}

TEST_F(InputSystemTest, ButtonUpWaitsForTheLastControlHoldingIt) {
  in().OnMouseButton(MouseButton::Left, true, {});
  in().OnKey(Key::LeftCtrl, true);
  Frame();
  // Ctrl still holds Fire1, so letting go of the mouse gives no up state; that comes when Ctrl is
  // released too.
  in().OnMouseButton(MouseButton::Left, false, {});
  Frame();
  EXPECT_FALSE(in().GetButtonUp("Fire1"));
  EXPECT_TRUE(in().GetButton("Fire1"));
  in().OnKey(Key::LeftCtrl, false);
  Frame();
  EXPECT_TRUE(in().GetButtonUp("Fire1"));
}

TEST_F(InputSystemTest, AxesAndMappedButtons) {
  in().OnKey(Key::D, true);
  in().OnKey(Key::W, true);
  in().OnKey(Key::Up, true);  // two controls of one direction do not go past 1
  in().OnMouseMove({100, 100}, {20, -10});
  in().OnMouseMove({110, 100}, {10, 0});
  Frame();
  EXPECT_EQ(in().GetAxis("Horizontal"), 1.0f);
  EXPECT_EQ(in().GetAxis("Vertical"), 1.0f);
  // The motions of one frame add up: 20 + 10 = 30 pixels read as 3.0, a tenth per pixel.
  // Vertically -10 pixels read as +1.0, since moving up the screen lowers y but raises the axis.
  // The position is simply the latest one.
  EXPECT_FLOAT_EQ(in().GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(in().GetAxis("Mouse Y"), 1.0f);
  EXPECT_EQ(in().mousePosition(), glm::vec2(110, 100));
  Frame();
  EXPECT_EQ(in().GetAxis("Mouse X"), 0.0f);  // motion is per frame

  in().MapButton("Jump", {InputSource::Kind::Key, static_cast<int>(Key::Space)});
  in().OnKey(Key::Space, true);
  Frame();
  EXPECT_TRUE(in().GetButtonDown("Jump"));
  // Asking for an unmapped name gives false and is not an error.
  EXPECT_FALSE(in().GetButtonDown("NoSuchButton"));
}

class InputUiTest : public InputSystemTest {
 protected:
  void SetUp() override {
    // The base SetUp must run as well, because it creates the poller these tests read.
    InputSystemTest::SetUp();
    GameObject* canvas = ui::CreateCanvas(engine, "Canvas");
    // Left half and right half of the screen.
    left = ui::CreateButton(engine, canvas, "Left", {0, 0}, {0, 0}, {640, 720}, "L");
    right = ui::CreateButton(engine, canvas, "Right", {1, 0}, {0, 0}, {640, 720}, "R");
    left->onClick.AddListener([this] { clicks.push_back("Left"); });
    right->onClick.AddListener([this] { clicks.push_back("Right"); });
    // Pointer positions below are in these pixels, twice the size the buttons are laid out for:
    // 640 units cover 1280 pixels. A click at x 2000 lands at 1000 units, inside Right, which
    // spans 640 to 1280.
    engine.GetSystem<UiSystem>().SetScreenSize({2560, 1440});
  }
  Button* left = nullptr;
  Button* right = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(InputUiTest, MouseClicksAndTouchesTapTheButtonUnderThem) {
  in().OnMouseButton(MouseButton::Left, true, {2000, 700});
  in().OnMouseButton(MouseButton::Left, false, {2000, 700});
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
  EXPECT_EQ(poller->fire, 1);  // a click is also Fire1

  in().OnMouseButton(MouseButton::Right, true, {100, 700});  // not the pointer button
  in().OnMouseButton(MouseButton::Right, false, {100, 700});
  // A finger taps Left while a second finger comes and goes: only the first drives the UI.
  in().OnTouch(1, TouchPhase::Began, {100, 100});
  in().OnTouch(2, TouchPhase::Began, {2400, 100});
  in().OnTouch(2, TouchPhase::Ended, {2400, 100});
  Frame();
  EXPECT_TRUE(left->pressed());
  in().OnTouch(1, TouchPhase::Ended, {120, 100});
  Frame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Left"}));

  in().OnTouch(3, TouchPhase::Began, {100, 100});
  // A cancelled touch ends without a click, so the list keeps its two entries, and the finger is
  // no longer counted.
  in().OnTouch(3, TouchPhase::Cancelled, {100, 100});
  Frame();
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(InputUiTest, KeyboardTextGoesToTheFocusedField) {
  // The canvas is created with order 1, so its field lies above the two halves and takes the click
  // at the screen centre; clicks therefore stays empty.
  GameObject* canvas = ui::CreateCanvas(engine, "Top", 1);
  InputField* f = ui::CreateInputField(engine, canvas, "Name", {0.5f, 0.5f}, {0, 0}, {200, 50}, "name");
  in().OnMouseButton(MouseButton::Left, true, {1280, 720});
  in().OnMouseButton(MouseButton::Left, false, {1280, 720});
  // The click, the text and the backspace share one frame and are applied in order: focus first,
  // then "Bob", then "Bo", then "Boé".
  in().OnText("Bob");
  in().OnBackspace();
  in().OnText("é");
  Frame();
  EXPECT_EQ(f->text(), "Boé");
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace dl

// The player's key bindings: names in the settings file, conflicts, the virtual controls built
// from them, and "press the new key".
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerCapture.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// Gives the tests of this fixture a fresh Engine apiece, since gtest builds a new fixture object
// per test. Input is handed in through in() and takes effect when Frame ticks the engine, so a
// check made before Frame would still see the old state.
class BindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is reached through static calls and not through the engine, so it is cleared here;
    // otherwise a line from an earlier test could satisfy Log::Contains.
    Log::SetEcho(false);
    Log::Clear();
  }
  InputSystem& in() { return engine.GetSystem<InputSystem>(); }
  void Frame() { engine.Tick(1.0f / 60); }
  // The release is handed in after the frame, so it is applied by the caller's next Frame. Until
  // then the key still counts as held.
  void Tap(Key k) {
    in().OnKey(k, true);
    Frame();
    in().OnKey(k, false);
  }
  Engine engine;
};

TEST_F(BindingsTest, EveryControlHasANameThatReadsBack) {
  for (size_t i = 1; i < CountOf<Key>(); ++i) {
    const Binding b = Binding::OfKey(static_cast<Key>(i));
    EXPECT_EQ(Binding::Parse(b.Name()), b) << b.Name();
  }
  // Parse tells two outcomes apart: "None" is a valid name for an empty binding, while an unknown
  // name gives nullopt.
  EXPECT_EQ(Binding::Parse("Mouse Right"), Binding::OfMouse(MouseButton::Right));
  EXPECT_EQ(Binding::Parse("None"), Binding{});
  EXPECT_EQ(Binding::Parse("Hyper"), std::nullopt);
}

TEST_F(BindingsTest, TheSettingsFileChangesOnlyWhatItNamesWell) {
  // The four entries cover a short list, a full list, an unknown key and an unknown action. Giving
  // reload one name leaves its second slot unbound instead of filling it from the defaults.
  const InputBindings b = InputBindings::FromNames(
      {{"reload", {"T"}}, {"run", {"Left Alt", "Right Shift"}}, {"fire", {"Banana"}}, {"dance", {"D"}}});
  EXPECT_EQ(b.Get("reload").keys[0], Binding::OfKey(Key::T));
  EXPECT_FALSE(b.Get("reload").keys[1].bound());
  EXPECT_EQ(b.Get("run").keys[1], Binding::OfKey(Key::RightShift));
  EXPECT_EQ(b.Get("fire"), InputBindings::Defaults().Get("fire")) << "an unknown key keeps the default";
  EXPECT_FALSE(b.Has("dance"));
  EXPECT_TRUE(Log::Contains("bindings.fire"));
  EXPECT_TRUE(Log::Contains("bindings.dance"));
  // Writing the names out and reading them back must give equal bindings, or saving the settings
  // would alter them.
  EXPECT_EQ(InputBindings::FromNames(b.ToNames()), b);
}

TEST_F(BindingsTest, ConflictsAreFoundAndTheDefaultsHaveNone) {
  EXPECT_FALSE(InputBindings::Defaults().AnyConflict());
  InputBindings b = InputBindings::Defaults();
  b.Set("reload", 0, Binding::OfKey(Key::W));
  // A conflict is reported from both sides: W now sits on reload and moveForward, and asking about
  // either one names the other.
  EXPECT_EQ(b.ConflictsOf("reload"), std::vector<std::string>{"moveForward"});
  EXPECT_EQ(b.ConflictsOf("moveForward"), std::vector<std::string>{"reload"});
  // Setting slot 1 to the key already in slot 0 empties slot 0, so reload ends as unbound plus W.
  b.Set("reload", 1, Binding::OfKey(Key::W));
  EXPECT_FALSE(b.Get("reload").keys[0].bound()) << "one key twice on an action is kept once";
  b.ResetToDefaults();
  EXPECT_FALSE(b.AnyConflict());
}

TEST_F(BindingsTest, TheVirtualControlsFollowTheBindings) {
  InputBindings b = InputBindings::Defaults();
  b.Set("moveForward", 0, Binding::OfKey(Key::I));
  b.Set("lookUp", 0, Binding::OfKey(Key::W));
  b.Set("reload", 0, Binding::OfKey(Key::T));
  b.Set("fire", 0, Binding::OfMouse(MouseButton::Right));
  in().SetBindings(b);
  struct Case {
    Key key;
    const char* axis;
    float value;
  };
  // Slot 0 of moveForward went from W to I, so W now gives Vertical 0 and drives Pad Look Y
  // through lookUp. Up still gives Vertical 1, because replacing slot 0 left the action's other
  // key alone.
  const Case axes[] = {{Key::I, "Vertical", 1.0f},   {Key::Up, "Vertical", 1.0f},
                       {Key::W, "Vertical", 0.0f},   {Key::W, "Pad Look Y", 1.0f},
                       {Key::D, "Horizontal", 1.0f}, {Key::J, "Pad Look X", -1.0f}};
  for (const Case& c : axes) {
    in().OnKey(c.key, true);
    Frame();
    EXPECT_FLOAT_EQ(in().GetAxis(c.axis), c.value) << c.axis;
    in().OnKey(c.key, false);
    Frame();
  }
  in().OnKey(Key::T, true);
  Frame();
  EXPECT_TRUE(in().GetButtonDown("Reload"));
  // T has to go up before R is tried, or T itself would keep Reload held and hide what R does.
  in().OnKey(Key::T, false);
  in().OnKey(Key::R, true);
  Frame();
  EXPECT_FALSE(in().GetButton("Reload")) << "R was the old key";
  in().OnMouseButton(MouseButton::Right, true, {5, 5});
  in().OnPadButton(PadButton::X, true);
  Frame();
  EXPECT_TRUE(in().FireDown());
  EXPECT_TRUE(in().GetButton("Reload")) << "the pad's X is fixed";
  // Right is still held, but its down frame has passed, so a true FireDown here could come only
  // from Left, which fire no longer uses.
  in().OnMouseButton(MouseButton::Left, true, {5, 5});
  Frame();
  EXPECT_FALSE(in().FireDown());
  in().OnKey(Key::LeftShift, true);
  in().OnKey(Key::P, true);
  Frame();
  EXPECT_TRUE(in().GetButton("Run"));
  EXPECT_TRUE(in().GetButtonDown("Pause"));
  EXPECT_FALSE(in().BackDown()) << "P pauses; only Escape is the back key";
}

TEST_F(BindingsTest, AKeyPressedForABindingReachesNothingElse) {
  GameObject* canvas = ui::CreateCanvas(engine, "Menu");
  int clicks = 0;
  ui::CreateButton(engine, canvas, "Ok", {0.5f, 0.5f}, {0, 0}, {200, 80}, "OK")->onClick.AddListener([&] {
    ++clicks;
  });
  Tap(Key::Down);  // shows the focus on OK
  ASSERT_NE(engine.GetSystem<UiSystem>().navFocus(), nullptr);
  // Both keys arrive before one frame. Escape is taken as the captured press, so BackDown stays
  // false, while Return goes on to the focused button and makes the one click.
  in().CaptureNextPress();
  in().OnKey(Key::Escape, true);
  in().OnKey(Key::Return, true);  // only the first press is taken
  Frame();
  EXPECT_FALSE(in().capturing());
  EXPECT_EQ(in().TakeCapturedPress(), Binding::OfKey(Key::Escape));
  // Taking the press also clears it, so a second call returns nullopt.
  EXPECT_EQ(in().TakeCapturedPress(), std::nullopt);
  EXPECT_FALSE(in().BackDown());
  EXPECT_EQ(clicks, 1) << "Enter after the captured key presses as usual";
  in().CaptureNextPress();
  in().OnMouseButton(MouseButton::Left, true, {640, 360});
  in().OnMouseButton(MouseButton::Left, false, {640, 360});
  Frame();
  EXPECT_EQ(in().TakeCapturedPress(), Binding::OfMouse(MouseButton::Left));
  EXPECT_EQ(clicks, 1) << "the click that was bound does not press the button under it";
}

TEST_F(BindingsTest, ThePadAndTheKeysDriveTheMenusButNotWhileThePlayerLooksAround) {
  GameObject* canvas = ui::CreateCanvas(engine, "Menu");
  std::vector<std::string> clicks;
  for (const char* name : {"Top", "Bottom"}) {
    const float y = std::string(name) == "Top" ? 60.0f : -60.0f;
    // The listener copies the name pointer, because the loop variable is gone by the time a click
    // arrives; the clicks vector outlives the loop and is held by reference.
    ui::CreateButton(engine, canvas, name, {0.5f, 0.5f}, {0, y}, {200, 80}, name)
        ->onClick.AddListener([&clicks, name] { clicks.push_back(name); });
  }
  // Unlike Tap, this also plays the frame that applies the release, so the same button can be
  // pressed again at once. That is why the Tap calls below are followed by their own Frame.
  auto pad = [&](PadButton b) {
    in().OnPadButton(b, true);
    Frame();
    in().OnPadButton(b, false);
    Frame();
  };
  pad(PadButton::DpadDown);  // shows the focus
  // The first press just reveals the focus; this one moves it from Top to Bottom, which A then
  // clicks.
  pad(PadButton::DpadDown);
  pad(PadButton::A);
  EXPECT_EQ(clicks, std::vector<std::string>{"Bottom"});
  Tap(Key::Up);
  Frame();
  Tap(Key::Space);
  Frame();
  EXPECT_EQ(clicks.back(), "Top");
  SetPointerCaptured(engine, true);  // playing: the arrows walk, Enter and A press nothing
  Frame();
  Tap(Key::Down);
  Frame();
  Tap(Key::Return);
  pad(PadButton::A);
  // The count stays at 2, the Bottom and Top clicks made before the capture.
  EXPECT_EQ(clicks.size(), 2u);
}

}  // namespace
}  // namespace dl

/*
 * Feeds hand-built SDL events to FeedSdlEvent and checks the resulting buttons, keys, axes, UI
 * clicks and text, with no real device involved. The builder functions zero an SDL_Event and set
 * just the fields a test cares about. The fixture's Feed passes the event on with the window size,
 * and Frame ticks the engine once. Input state and UI are checked after that tick, so the order is
 * feed, frame, then expect.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

constexpr glm::vec2 kWindow{1920, 1080};

// The keycode stays zero, so a key has to be recognised by its scancode alone.
SDL_Event KeyEvent(SDL_Scancode sc, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event MouseEvent(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// SDL gives finger positions as fractions of the window, so 0.5, 0.5 means pixel 960, 540 here.
// That is why FeedSdlEvent needs the window size.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event PadButtonEvent(Uint8 b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = b;
  return e;
}
SDL_Event AxisEvent(Uint8 axis, Sint16 v) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = v;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    engine.GetSystem<UiSystem>().SetScreenSize(kWindow);
    GameObject* canvas = ui::CreateCanvas(engine, "Canvas");
    button = ui::CreateButton(engine, canvas, "Corner", {0, 1}, {0, 0}, {200, 100}, "X");  // top-left
    button->onClick.AddListener([this] { ++clicks; });
  }
  // Expects the event to be recognised. An event that should be ignored has to go to FeedSdlEvent
  // directly, as the window event below does.
  void Feed(const SDL_Event& e) { EXPECT_TRUE(FeedSdlEvent(in(), e, kWindow)); }
  InputSystem& in() { return engine.GetSystem<InputSystem>(); }
  void Frame() { engine.Tick(1.0f / 60); }

  Engine engine;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(SdlInputTest, BackAndFireFromEveryControl) {
  struct Case {
    const char* what;
    SDL_Event down, up;
    const char* button;
  };
  // The pointer cases stay clear of the corner button, which ends at 300 x 150 pixels, so the
  // presses do not land on it.
  const Case cases[] = {
      {"Escape", KeyEvent(SDL_SCANCODE_ESCAPE, true), KeyEvent(SDL_SCANCODE_ESCAPE, false), "Back"},
      {"phone back key", KeyEvent(SDL_SCANCODE_AC_BACK, true), KeyEvent(SDL_SCANCODE_AC_BACK, false), "Back"},
      {"pad Back", PadButtonEvent(SDL_CONTROLLER_BUTTON_BACK, true),
       PadButtonEvent(SDL_CONTROLLER_BUTTON_BACK, false), "Back"},
      {"left mouse", MouseEvent(true, 1000, 1000), MouseEvent(false, 1000, 1000), "Fire1"},
      {"right trigger", AxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000),
       AxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), "Fire1"},
      {"touch", FingerEvent(SDL_FINGERDOWN, 4, 0.5f, 0.5f), FingerEvent(SDL_FINGERUP, 4, 0.5f, 0.5f),
       "Fire1"},
  };
  // Every case releases its control before the next one starts. Several of them share a button
  // name, and one left held would hide the next press.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Feed(c.down);
    Frame();
    EXPECT_TRUE(in().GetButtonDown(c.button));
    Feed(c.up);
    Frame();
    EXPECT_FALSE(in().GetButton(c.button));
  }
}

TEST_F(SdlInputTest, KeyRepeatsAreNotNewPresses) {
  Feed(KeyEvent(SDL_SCANCODE_ESCAPE, true));
  Frame();
  Feed(KeyEvent(SDL_SCANCODE_ESCAPE, true, true));
  Frame();
  EXPECT_FALSE(in().BackDown());
  EXPECT_TRUE(in().GetKey(Key::Escape));
  EXPECT_EQ(KeyFromSdlScancode(SDL_SCANCODE_W), Key::W);
  // SDL numbers the digit keys 1 to 9 and then 0, so an offset counted up from 0 would go wrong.
  // Checking both 0 and 9 catches that.
  EXPECT_EQ(KeyFromSdlScancode(SDL_SCANCODE_0), Key::Num0);
  EXPECT_EQ(KeyFromSdlScancode(SDL_SCANCODE_9), Key::Num9);
  EXPECT_EQ(KeyFromSdlScancode(SDL_SCANCODE_F12), Key::F12);
  EXPECT_EQ(KeyFromSdlScancode(SDL_SCANCODE_PRINTSCREEN), Key::Unknown);
}

TEST_F(SdlInputTest, ClicksAndTouchesTapUiInWindowCoordinates) {
  // 1920 x 1080 is 1.5 times the reference: the 200 x 100 corner button covers 300 x 150 pixels.
  Feed(MouseEvent(true, 290, 140));
  // Press and release arrive before the same tick, and must still make one click.
  Feed(MouseEvent(false, 290, 140));
  Frame();
  EXPECT_EQ(clicks, 1);
  Feed(MouseEvent(true, 310, 140));  // just outside
  Feed(MouseEvent(false, 310, 140));
  Frame();
  EXPECT_EQ(clicks, 1);
  // A touch arrives twice: as a finger and as SDL's synthetic mouse click. It taps once.
  Feed(FingerEvent(SDL_FINGERDOWN, 9, 0.1f, 0.1f));  // 192, 108
  Feed(MouseEvent(true, 192, 108, SDL_TOUCH_MOUSEID));
  Feed(FingerEvent(SDL_FINGERUP, 9, 0.1f, 0.1f));
  Feed(MouseEvent(false, 192, 108, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(in().GetMouseButton(MouseButton::Left));
}

TEST_F(SdlInputTest, TypedTextAndHeldBackspaceEditTheFocusedField) {
  InputField* f = ui::CreateInputField(engine, button->gameObject()->parent(), "Name", {0.5f, 0.5f}, {0, 0},
                                       {400, 100}, "name");
  Feed(MouseEvent(true, 960, 540));
  Feed(MouseEvent(false, 960, 540));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "Zoë");
  Feed(text);
  Frame();
  EXPECT_EQ(f->text(), "Zoë");
  Feed(KeyEvent(SDL_SCANCODE_BACKSPACE, true));
  Feed(KeyEvent(SDL_SCANCODE_BACKSPACE, true, true));  // held: the repeat erases too
  Feed(KeyEvent(SDL_SCANCODE_BACKSPACE, false));
  Frame();
  // Two erasures take "Zoë" to "Zo" and then "Z". The ë is two bytes in UTF-8, so erasing byte by
  // byte would leave "Zo".
  EXPECT_EQ(f->text(), "Z");
}

TEST_F(SdlInputTest, PadAxesAndUnpluggingReleaseEverything) {
  Feed(AxisEvent(SDL_CONTROLLER_AXIS_LEFTX, -32768));
  Feed(AxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  Feed(PadButtonEvent(SDL_CONTROLLER_BUTTON_A, true));
  Frame();
  // The comparison is exact: -32768 / 32767 would be slightly below -1, so the full left end must
  // come out as -1 itself.
  EXPECT_EQ(in().GetPadAxis(PadAxis::LeftX), -1.0f);
  EXPECT_EQ(in().GetAxis("Horizontal"), -1.0f);
  EXPECT_TRUE(in().GetButton("Fire1"));
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // No release or centring events are fed, so the removal alone has to clear the trigger, the
  // button and the stick.
  Feed(removed);
  Frame();
  EXPECT_FALSE(in().GetButton("Fire1"));
  EXPECT_FALSE(in().GetPadButton(PadButton::A));
  EXPECT_EQ(in().GetAxis("Horizontal"), 0.0f);

  SDL_Event other{};
  other.type = SDL_WINDOWEVENT;
  EXPECT_FALSE(FeedSdlEvent(in(), other, kWindow));
}

}  // namespace
}  // namespace dl

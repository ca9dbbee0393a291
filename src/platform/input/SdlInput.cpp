/*
 * Translates SDL events into calls on the input system. FeedSdlEvent is the entry point: it
 * switches on the event type, maps SDL's codes to the engine's own through the small lookup
 * functions, and passes on the result. A code without a counterpart is swallowed, yet the event
 * still counts as input. Nothing is stored here; key, button and axis state belongs to the input
 * system, and SDL keeps the opened pads. Pad events flow only after StartSdlGameControllers has
 * succeeded.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input/InputSystem.h"

namespace dl {
namespace {
// False for buttons the engine has no name for, such as the side buttons; `out` is then left
// unwritten, so callers must test the result first.
bool MouseButtonFromSdl(Uint8 b, MouseButton* out) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      *out = MouseButton::Left;
      return true;
    case SDL_BUTTON_RIGHT:
      *out = MouseButton::Right;
      return true;
    case SDL_BUTTON_MIDDLE:
      *out = MouseButton::Middle;
      return true;
    default:
      return false;
  }
}

// Same contract as the mouse lookup: `out` is written only when the result is true.
bool PadButtonFromSdl(Uint8 b, PadButton* out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      *out = PadButton::A;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      *out = PadButton::B;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      *out = PadButton::X;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      *out = PadButton::Y;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      *out = PadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      *out = PadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      *out = PadButton::Guide;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      *out = PadButton::LeftStick;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      *out = PadButton::RightStick;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      *out = PadButton::LeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      *out = PadButton::RightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      *out = PadButton::DpadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      *out = PadButton::DpadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      *out = PadButton::DpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      *out = PadButton::DpadRight;
      return true;
    default:
      return false;
  }
}

// Covers sticks and triggers alike; the scaling to a float happens in FeedSdlEvent.
bool PadAxisFromSdl(Uint8 a, PadAxis* out) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      *out = PadAxis::LeftX;
      return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
      *out = PadAxis::LeftY;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      *out = PadAxis::RightX;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      *out = PadAxis::RightY;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      *out = PadAxis::TriggerLeft;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      *out = PadAxis::TriggerRight;
      return true;
    default:
      return false;
  }
}

// Sends a release for each button and a zero for each axis. The casts from an index need both
// enums to count up from 0 without gaps. The calls carry no pad id, so this clears the state of
// all pads together.
void ReleasePad(InputSystem& input) {
  for (size_t i = 0; i < CountOf<PadButton>(); ++i) input.OnPadButton(static_cast<PadButton>(i), false);
  for (size_t i = 0; i < CountOf<PadAxis>(); ++i) input.OnPadAxis(static_cast<PadAxis>(i), 0.0f);
}
}  // namespace

// `error` may be null. When the start fails, the device events in FeedSdlEvent skip opening and
// closing pads, because they ask SDL_WasInit first.
bool StartSdlGameControllers(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) return true;
  if (error) *error = SDL_GetError();
  return false;
}

// Letters, digits 1 to 9 and F1 to F12 are mapped by offset: SDL_SCANCODE_D is 3 after
// SDL_SCANCODE_A, so it gives Key::A + 3. This holds only while Key keeps each of those runs
// consecutive and in the same order; inserting a value inside a run would shift the keys after it.
Key KeyFromSdlScancode(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  // SDL orders the digit row 1..9 then 0.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
  // SDL numbers F13 and up in a separate run, so they end as Unknown.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0:
      return Key::Num0;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;  // a phone's back key
    case SDL_SCANCODE_RETURN:
      return Key::Return;
    // The keypad's Enter is folded into Return, so the two cannot be told apart later.
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_DELETE:
      return Key::Delete;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    default:
      return Key::Unknown;
  }
}

// True means the event was of an input type, even if it was ignored as a duplicate or an unknown
// code. False leaves it to the caller, as with window and quit events.
bool FeedSdlEvent(InputSystem& input, const SDL_Event& e, glm::vec2 windowSize) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const Key k = KeyFromSdlScancode(e.key.keysym.scancode);
      // Must stay above the repeat check: a held Backspace erases again with each repeat, while
      // OnKey below sees only the real press and release. The first press therefore reaches both
      // calls.
      if (down && k == Key::Backspace) input.OnBackspace();  // repeats erase on
      if (e.key.repeat) return true;
      if (k != Key::Unknown) input.OnKey(k, down);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports each touch as a mouse click; the finger events below carry it already.
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      MouseButton b;
      if (MouseButtonFromSdl(e.button.button, &b))
        input.OnMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                            {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      return true;
    }
    case SDL_MOUSEMOTION:
      // Same filter as for clicks: a dragged finger would otherwise move the pointer as well as
      // the touch.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      input.OnMouseMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                        {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
      return true;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // preciseY keeps the fractions of a notch that smooth-scrolling wheels and touchpads send.
      input.OnMouseWheel(e.wheel.preciseY);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      // SDL gives finger positions as fractions of the window: 0.5 across a window 800 wide
      // becomes x = 400, the same units as the mouse events.
      input.OnTouch(static_cast<int64_t>(e.tfinger.fingerId), phase,
                    {e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y});
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton b;
      if (PadButtonFromSdl(e.cbutton.button, &b)) input.OnPadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      PadAxis a;
      // SDL's axis range is -32768 to 32767. Dividing by 32767 makes the top exactly 1 but the
      // bottom about -1.00003, which the clamp brings back to -1.
      if (PadAxisFromSdl(e.caxis.axis, &a))
        input.OnPadAxis(a, std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f));
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Pads report events only once opened; SDL keeps the handle until the pad goes.
      if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_IsGameController(e.cdevice.which))
        SDL_GameControllerOpen(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // The lookup gives null for a pad that was never opened, and then there is nothing to close.
      // The release below runs either way.
      if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which))
          SDL_GameControllerClose(pad);
      ReleasePad(input);  // an unplugged pad must not leave a trigger held
      return true;
    case SDL_TEXTINPUT:
      // SDL sends this text as null-terminated UTF-8, so one event can hold several bytes for a
      // single character.
      input.OnText(e.text.text);
      return true;
    default:
      return false;
  }
}

}  // namespace dl

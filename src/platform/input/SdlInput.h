#pragma once
// The SDL backend of the input model: the app passes every SDL event here before the frame's
// Tick. SDL stays out of every other file of the input module.
//   Escape, a phone's back key, the pad's Back button -> "Back"
//   left mouse, the pad's right trigger, a touch      -> "Fire1"
//   mouse clicks and touches                           -> UI taps (window coordinates)
//   typed text, Backspace                              -> the focused input field
#include <string>

#include <glm/glm.hpp>

#include "platform/input/InputCodes.h"

union SDL_Event;

namespace dl {

class InputSystem;

// `windowSize` is the window's size in SDL window coordinates (the units of mouse events);
// touch positions arrive as fractions of the window and are scaled by it.
// Returns whether the event was an input event.
bool FeedSdlEvent(InputSystem& input, const SDL_Event& event, glm::vec2 windowSize);

// Starts SDL's game-controller support; without it pads report nothing. The windowed app calls
// it once. Pads plugged in before or later arrive as SDL_CONTROLLERDEVICEADDED, which
// FeedSdlEvent opens by device index; SDL_CONTROLLERDEVICEREMOVED closes one by instance id.
bool StartSdlGameControllers(std::string* error);

// By physical key position (scancode), so WASD stays WASD on any keyboard layout.
Key KeyFromSdlScancode(int scancode);

}  // namespace dl

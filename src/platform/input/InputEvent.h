#pragma once
// One device event as the input system queues it for the next frame (InputSystem's On* calls
// make them). Public so that a session recorder can keep them and a replay feed them back.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/input/InputCodes.h"

namespace dl {

struct InputEvent {
  // Press: a scripted press (PressBack, PressFire) made between frames; code is its channel.
  enum class Type { Key, Mouse, Move, Wheel, Pad, Axis, Touch, Text, Erase, Press } type = Type::Key;
  int code = 0;  // Key, MouseButton, PadButton or PadAxis value
  bool down = false;
  glm::vec2 pos{0.0f};
  glm::vec2 delta{0.0f};
  float value = 0.0f;
  int64_t finger = 0;
  TouchPhase phase = TouchPhase::Began;
  std::string text;
  explicit InputEvent(Type t, int c = 0, bool d = false) : type(t), code(c), down(d) {}
};

// The scripted-press channels (InputEvent::Type::Press codes).
constexpr int kScriptPressChannels = 2;

}  // namespace dl

/*
 * Turns the engine's virtual axes and buttons into walk, look and weapon intents. The readers
 * fetch the input system through Input(), whose null result, for a disabled component or an absent
 * system, becomes zero or false.
 */
#include "platform/fpskit/FpsInput.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace dl {

const InputSystem* FpsInput::Input() const {
  if (!isActiveAndEnabled()) return nullptr;
  return engine().FindSystem<InputSystem>();
}

glm::vec2 FpsInput::Move() const {
  const InputSystem* in = Input();
  if (!in) return glm::vec2(0.0f);
  glm::vec2 v(in->GetAxis("Horizontal"), in->GetAxis("Vertical"));
  const float len = glm::length(v);
  // Diagonal keys would otherwise walk 1.41 times as fast.
  return len > 1.0f ? v / len : v;
}

// Mouse axes already hold an amount of movement, so they are not multiplied by the frame time. The
// pad gives a rate: a full push at 150 degrees per second over 0.02 s turns 3 degrees.
glm::vec2 FpsInput::Look() const {
  const InputSystem* in = Input();
  if (!in || lookHeld) return glm::vec2(0.0f);
  const float dt = time().deltaTime;
  return glm::vec2(in->GetAxis("Mouse X"), in->GetAxis("Mouse Y")) * mouseDegreesPerUnit +
         glm::vec2(in->GetAxis("Pad Look X"), in->GetAxis("Pad Look Y")) * padDegreesPerSecond * dt;
}

bool FpsInput::FireDown() const {
  const InputSystem* in = Input();
  return in && in->GetButtonDown("Fire1");
}

bool FpsInput::FireHeld() const {
  const InputSystem* in = Input();
  return in && in->GetButton("Fire1");
}

bool FpsInput::RunHeld() const {
  const InputSystem* in = Input();
  return in && in->GetButton("Run");
}

bool FpsInput::ReloadDown() const {
  const InputSystem* in = Input();
  return in && in->GetButtonDown("Reload");
}

}  // namespace dl

#pragma once
// The player's controls as the first-person kit reads them. While this component is disabled the
// player neither walks, looks nor fires: a level keeps it off until the player has read the
// objectives, then enables it.
//
// It reads the engine's virtual controls: "Horizontal"/"Vertical" to walk, "Mouse X"/"Mouse Y"
// (already scaled by the player's sensitivity and mouse inversion) and "Pad Look X"/"Pad Look Y"
// (a rate, with pad inversion) to look, "Fire1" to shoot, "Run" to run and "Reload" to reload.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace dl {

class InputSystem;

class FpsInput : public Component {
 public:
  // Degrees turned per unit of "Mouse X"/"Mouse Y".
  float mouseDegreesPerUnit = 1.0f;
  // Degrees per second with a look stick pushed all the way.
  float padDegreesPerSecond = 150.0f;
  // Set while the pointer belongs to the screen (a panel is up): the player walks and fires as
  // before, but moving the mouse to a button does not turn them.
  bool lookHeld = false;

  // Walk intent: x strafes right, y walks forward; length at most 1. Zero while disabled.
  glm::vec2 Move() const;
  // Degrees to turn this frame: x yaws right, y pitches up. Zero while disabled or lookHeld.
  glm::vec2 Look() const;
  bool FireDown() const;    // "Fire1" went down this frame
  bool FireHeld() const;    // "Fire1" is held
  bool RunHeld() const;     // "Run" is held
  bool ReloadDown() const;  // "Reload" went down this frame

 private:
  const InputSystem* Input() const;
};

}  // namespace dl

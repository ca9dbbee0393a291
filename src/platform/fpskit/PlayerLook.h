#pragma once
// Turns the player with the look controls: yaw turns the body (this object) about world up,
// pitch tilts the camera pivot (a child) about its own right axis, held between minPitch and
// maxPitch. Frozen while the game is paused (time scale 0) and once the player has died.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace dl {

class GameObject;

class PlayerLook : public Component {
 public:
  PlayerLook() { Think(ThinkUpdate); }

  Handle<GameObject> cameraPivot;
  float minPitch = -85.0f;  // degrees; negative looks up
  float maxPitch = 85.0f;

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  // Faces the given yaw and pitch at once (spawning, scripted turns); pitch is clamped.
  void SetAngles(float yawDegrees, float pitchDegrees);

  void Start() override;
  void Update() override;

 private:
  void Apply();
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
};

}  // namespace dl

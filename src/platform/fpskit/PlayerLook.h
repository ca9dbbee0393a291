#pragma once
// Turns the player with the look controls: yaw turns the body (this object) about world up,
// pitch tilts the camera pivot (a child) about its own right axis, held between minPitch and
// maxPitch. Frozen while the game is paused (time scale 0) and once the player has died.
//
// A kick (recoil, a blow) tilts the view on top of the look and settles back by itself; it is
// felt, not aimed: AimForward() is where the look points without it.
#include <glm/glm.hpp>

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

  // Adds a kick: up by pitchDegrees (positive looks up), sideways by yawDegrees.
  void Kick(float pitchDegrees, float yawDegrees);
  float kickReturn = 8.0f;                  // the kick fades by e every 1/kickReturn seconds
  float maxKick = 12.0f;                    // degrees, so a long burst cannot stand the view on its head
  glm::vec2 kick() const { return kick_; }  // (up, sideways) degrees now
  glm::vec3 AimForward() const;

  void Start() override;
  void Update() override;

 private:
  void Apply();
  bool SettleKick(float dt);
  glm::vec2 kick_{0.0f};
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
};

}  // namespace dl

#include "platform/fpskit/PlayerLook.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/FpsPlayer.h"

namespace dl {

void PlayerLook::Start() {
  // Keep whatever heading the scene (or the spawn point) gave the body.
  const glm::vec3 f = gameObject()->transform().forward();
  yaw_ = glm::degrees(std::atan2(f.x, f.z));
  Apply();
}

void PlayerLook::SetAngles(float yawDegrees, float pitchDegrees) {
  yaw_ = std::fmod(yawDegrees, 360.0f);
  pitch_ = std::clamp(pitchDegrees, minPitch, maxPitch);
  Apply();
}

void PlayerLook::Update() {
  // Stopped or held game time (a pause, a full-screen ad): the cursor's trip to a button turns nothing.
  if (engine().timeScale() <= 0.0f || engine().gameClockHeld()) return;
  if (const auto* player = gameObject()->GetComponent<FpsPlayer>(); player && player->dead()) return;
  const bool kicked = SettleKick(time().deltaTime);
  const auto* input = gameObject()->GetComponent<FpsInput>();
  const glm::vec2 look = input ? input->Look() : glm::vec2(0.0f);
  if (look.x == 0.0f && look.y == 0.0f) {
    if (kicked) Apply();
    return;
  }
  // Looking up is a negative turn about the camera's right axis (+Z forward, +Y up).
  SetAngles(yaw_ + look.x, pitch_ - look.y);
}

void PlayerLook::Kick(float pitchDegrees, float yawDegrees) {
  kick_ += glm::vec2(pitchDegrees, yawDegrees);
  const float size = glm::length(kick_);
  if (size > maxKick) kick_ *= maxKick / size;
}

bool PlayerLook::SettleKick(float dt) {
  if (kick_ == glm::vec2(0.0f)) return false;
  kick_ *= std::exp(-kickReturn * dt);
  if (glm::length(kick_) < 0.02f) kick_ = glm::vec2(0.0f);
  return true;
}

glm::vec3 PlayerLook::AimForward() const {
  return gameObject()->transform().rotation() *
         (glm::angleAxis(glm::radians(pitch_), glm::vec3(1, 0, 0)) * glm::vec3(0, 0, 1));
}

void PlayerLook::Apply() {
  gameObject()->transform().localRotation = glm::angleAxis(glm::radians(yaw_), glm::vec3(0, 1, 0));
  if (GameObject* cam = cameraPivot.Get())
    cam->transform().localRotation = glm::angleAxis(glm::radians(kick_.y), glm::vec3(0, 1, 0)) *
                                     glm::angleAxis(glm::radians(pitch_ - kick_.x), glm::vec3(1, 0, 0));
}

}  // namespace dl

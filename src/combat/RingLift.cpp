/*
 * Height is computed from the game clock instead of accumulated, so frame rate cannot make it
 * drift.
 */
#include "combat/RingLift.h"

#include <cmath>

#include "platform/engine/GameObject.h"

namespace {
constexpr float kRise = 9.5f;
constexpr float kSpeed = 2.0f;
}  // namespace

float RingLift::PingPong(float x, float length) {
  // This guard keeps zero out of fmod's divisor.
  if (length <= 0.0f) return 0.0f;
  const float m = std::fmod(std::fabs(x), 2.0f * length);
  // With length 9.5, x = 12 gives 19 - 12 = 7.
  return m <= length ? m : 2.0f * length - m;
}

void RingLift::Start() {
  min = transform().position().y;
  max = min + kRise;
}

void RingLift::Update() {
  glm::vec3 p = transform().position();
  p.y = min + PingPong(kSpeed * static_cast<float>(time().time), max - min);
  transform().SetPosition(p);
}

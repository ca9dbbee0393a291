#pragma once
// Turns a weapon model on its stand, about its own up axis, in game time.
#include "platform/engine/Component.h"

class WeaponRotation : public dl::Component {
 public:
  float rotationSpeed = -15.0f;  // degrees per second

  WeaponRotation() { Think(dl::ThinkUpdate); }
  void Update() override;
};

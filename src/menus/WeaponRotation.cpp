/*
 * Scales the yaw step by the frame time, so at -15 a full turn takes 24 seconds.
 */
#include "menus/WeaponRotation.h"

#include "platform/engine/Transform.h"

void WeaponRotation::Update() {
  transform().Rotate({0.0f, rotationSpeed * time().deltaTime, 0.0f});
}

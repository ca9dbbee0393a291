/*
 * Writes the scale field to all three axes each time the component is enabled.
 */
#include "menus/RestoreScaleOnEnable.h"

#include "platform/engine/GameObject.h"

void RestoreScaleOnEnable::OnEnable() {
  gameObject()->transform().localScale = glm::vec3(scale);
}

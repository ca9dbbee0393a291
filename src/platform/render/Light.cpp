/*
 * Registers a light with the engine's RenderWorld while it is enabled, and takes its direction
 * from the object's transform.
 */
#include "platform/render/Light.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"

namespace dl {

glm::vec3 Light::direction() const {
  return glm::normalize(transform().forward());
}

void Light::OnEnable() {
  engine().GetSystem<RenderWorld>().Add(this);
}
void Light::OnDisable() {
  engine().GetSystem<RenderWorld>().Remove(this);
}

}  // namespace dl

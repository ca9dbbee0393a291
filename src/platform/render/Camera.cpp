#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"

namespace dl {

glm::mat4 Camera::ViewMatrix() const {
  // The engine's axes are left-handed (right() is +X with forward +Z and up +Y) while GL's eye
  // space looks along -Z: mirroring Z maps one onto the other. The mirror turns triangle
  // winding around, so the renderer treats clockwise as front-facing.
  const glm::mat4 world = transform().WorldMatrix();
  glm::mat4 rigid(1.0f);
  rigid[0] = glm::vec4(glm::normalize(glm::vec3(world[0])), 0);
  rigid[1] = glm::vec4(glm::normalize(glm::vec3(world[1])), 0);
  rigid[2] = glm::vec4(glm::normalize(glm::vec3(world[2])), 0);
  rigid[3] = world[3];
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(rigid);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  if (aspect <= 0.0f) aspect = 1.0f;
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect;
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(EffectiveFieldOfView()), aspect, nearClipPlane, farClipPlane);
}

float Camera::EffectiveFieldOfView() const {
  if (fieldOfView) return *fieldOfView;
  const RenderWorld* w = engine().FindSystem<RenderWorld>();
  return w ? w->playerFieldOfView : RenderWorld::kDefaultFieldOfView;
}

Camera* Camera::Main(Engine& engine) {
  RenderWorld* w = engine.FindSystem<RenderWorld>();
  if (!w || w->cameras().empty()) return nullptr;
  for (Camera* c : w->cameras())
    if (c->gameObject()->tag == "MainCamera") return c;
  return w->cameras().front();
}

void Camera::OnEnable() {
  engine().GetSystem<RenderWorld>().Add(this);
}
void Camera::OnDisable() {
  engine().GetSystem<RenderWorld>().Remove(this);
}

}  // namespace dl

#include "scenes/art/FigureCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

namespace art {

namespace {
// How far the scene's fog lets anything show: exponential-squared fog leaves less than one step
// of 255 of a colour beyond sqrt(ln 255) / density.
float FogHides(dl::Engine& engine) {
  static const dl::RenderSettings kDefaults;
  const dl::RenderWorld* world = engine.FindSystem<dl::RenderWorld>();
  const dl::RenderSettings& rs = world && world->settings() ? *world->settings() : kDefaults;
  if (!rs.fog || rs.fogDensity <= 0.0f) return std::numeric_limits<float>::infinity();
  return std::sqrt(std::log(255.0f)) / rs.fogDensity;
}
}  // namespace

void FigureCulling::Add(dl::Animator* animator) {
  figures_.emplace_back(animator);
}

void FigureCulling::Update(dl::Engine& engine) {
  std::erase_if(figures_, [](const dl::Handle<dl::Animator>& h) { return !h; });
  const dl::Camera* cam = dl::Camera::Main(engine);
  posing_ = 0;
  if (!cam) {
    for (const auto& h : figures_) {
      h->SetWritePose(true);
      h->SetStepInterval(1);
    }
    posing_ = figures_.size();
    return;
  }
  const dl::Transform& eye = cam->gameObject()->transform();
  const glm::vec3 from = eye.position(), ahead = eye.forward();
  const float tanV = std::tan(glm::radians(cam->EffectiveFieldOfView()) * 0.5f);
  const float cone = std::atan(tanV * std::sqrt(1.0f + widestAspect * widestAspect));
  const float reach = std::min(cam->farClipPlane, FogHides(engine)) + figureRadius;
  const float cosCone = std::cos(cone), sinCone = std::sin(cone);
  for (const auto& h : figures_) {
    dl::Animator* a = h.Get();
    if (!a->isActiveAndEnabled()) continue;
    const glm::vec3 to = a->transform().position() + glm::vec3(0.0f, 0.9f, 0.0f) - from;
    const float d = glm::length(to);
    bool seen = d <= nearDistance;
    if (!seen && d <= reach) {
      // Within the cone widened by the figure's own angular radius b (sin b = radius / d):
      // the angle off the view axis is at most cone + b, compared through cosines (both
      // angles stay under a right angle, so cone + b is under a half turn).
      const float sinB = std::min(1.0f, figureRadius / d), cosB = std::sqrt(1.0f - sinB * sinB);
      seen = glm::dot(to, ahead) >= d * (cosCone * cosB - sinCone * sinB);
    }
    a->SetWritePose(seen);
    a->SetStepInterval(seen ? 1 : unseenStepInterval);
    posing_ += seen ? 1 : 0;
  }
}

}  // namespace art

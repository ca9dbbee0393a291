#include "bot/MapSense.h"

#include <cmath>

#include "bot/BotSenses.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace bot {
namespace {
// Enemies are drawn as red dots; the player's own marker is another colour.
bool IsEnemyRed(const glm::vec4& c) {
  return c.r > 0.6f && c.g < 0.4f && c.b < 0.4f;
}
}  // namespace

std::vector<glm::vec3> MapDots(dl::Engine& engine) {
  std::vector<glm::vec3> dots;
  const dl::GameObject* camObj = ShownObject(engine, "MiniMapCamera");
  const auto* cam = camObj ? camObj->GetComponent<dl::Camera>() : nullptr;
  if (!cam || !cam->enabled() || !cam->orthographic) return dots;
  const glm::vec3 centre = camObj->transform().position();
  // The map's frame is square, so the view reaches as far sideways as up and down.
  const float half = cam->orthographicSize;
  for (dl::GameObject* o : engine.ObjectsNamed("MiniMapMarker")) {
    if (!o->activeInHierarchy() || o->layer < 0 || o->layer > 31) continue;
    if ((cam->cullingMask & (1u << o->layer)) == 0) continue;
    const auto* mesh = o->GetComponent<dl::MeshRenderer>();
    if (!mesh || !mesh->enabled() || !IsEnemyRed(mesh->material.color)) continue;
    const glm::vec3 at = o->transform().position();
    if (std::fabs(at.x - centre.x) > half || std::fabs(at.z - centre.z) > half) continue;
    dots.push_back(at);
  }
  return dots;
}

}  // namespace bot

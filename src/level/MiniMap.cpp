/*
 * Refits the camera's viewport before looking for the player, so the view keeps to its frame
 * through window changes even with nobody to follow.
 */
#include "level/MiniMap.h"

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

void MiniMap::LateUpdate() {
  FitViewport();
  const dl::GameObject* p = player.Get();
  if (!p) return;
  const glm::vec3 at = p->transform().position();
  dl::Transform& t = transform();
  t.SetPosition({at.x, t.position().y, at.z});
}

void MiniMap::FitViewport() {
  const dl::Canvas* c = canvas.Get();
  auto* cam = gameObject()->GetComponent<dl::Camera>();
  const auto* ui = engine().FindSystem<dl::UiSystem>();
  if (!c || !cam || !ui) return;
  const glm::vec2 screen = ui->screenSize();
  if (screen.x <= 0.0f || screen.y <= 0.0f) return;
  const float s = c->ScaleFor(screen);
  // In a 1920x1080 window at scale 1 the defaults give x = 16/1920 and y = 1 - 220/1080, about
  // 0.796.
  const glm::vec2 corner = frameCorner * s, side = glm::vec2(frameSide * s);
  // Viewports count y from the bottom of the window.
  cam->viewport = {corner.x / screen.x, 1.0f - (corner.y + side.y) / screen.y, side.x / screen.x,
                   side.y / screen.y};
}

/*
 * Copies the player's x and z in LateUpdate; without a player the view stays where it was.
 */
#include "level/MiniMap.h"

void MiniMap::LateUpdate() {
  const dl::GameObject* p = player.Get();
  if (!p) return;
  const glm::vec3 at = p->transform().position();
  dl::Transform& t = transform();
  t.SetPosition({at.x, t.position().y, at.z});
}

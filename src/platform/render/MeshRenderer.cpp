/*
 * Keeps the component registered with the engine's RenderWorld from the moment it is enabled until
 * it is disabled.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"

namespace dl {

void MeshRenderer::OnEnable() {
  engine().GetSystem<RenderWorld>().Add(this);
}
void MeshRenderer::OnDisable() {
  engine().GetSystem<RenderWorld>().Remove(this);
}

}  // namespace dl

/*
 * Registers the component with the engine's RenderWorld while it is enabled, where the last one
 * added wins.
 */
#include "platform/render/RenderSettings.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"

namespace dl {

void RenderSettings::OnEnable() {
  engine().GetSystem<RenderWorld>().Add(this);
}
void RenderSettings::OnDisable() {
  engine().GetSystem<RenderWorld>().Remove(this);
}

}  // namespace dl

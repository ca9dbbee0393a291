#pragma once
// A small street at dusk with figures, weapons, props, particles and a HUD: the renderer's own
// test scene, used by its tests and benchmark until the game's levels exist.
#include "platform/ui/Texture.h"

#include <memory>

namespace dl {

class Engine;

inline constexpr const char* kRenderDemoScene = "RenderDemo";

void BuildRenderDemoScene(Engine& e);

// Ground textures made in code (value noise): grass-and-dirt, and asphalt.
std::shared_ptr<Texture> MakeGroundTexture(uint32_t seed = 7);
std::shared_ptr<Texture> MakeAsphaltTexture(uint32_t seed = 11);

}  // namespace dl

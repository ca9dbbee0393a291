#pragma once
// How a surface looks: a colour, an optional main texture (multiplied with the colour) and
// light it gives off itself. Plain data; the GL renderer uploads textures on demand.
#include <memory>

#include <glm/glm.hpp>

#include "platform/ui/Texture.h"

namespace dl {

struct Material {
  glm::vec4 color{1.0f};  // sRGB, alpha < 1 draws blended after the opaque pass
  std::shared_ptr<Texture> mainTexture;
  glm::vec2 textureScale{1.0f};  // tiling: repeats of the texture across the mesh's uv range
  glm::vec3 emission{0.0f};      // sRGB glow added after lighting (lamps, screens, eyes)
  float smoothness = 0.15f;      // 0 matte .. 1 glossy highlight
  bool unlit = false;            // ignore light and fog (sky props, markers)

  static Material Colored(glm::vec4 c, float smooth = 0.15f) {
    Material m;
    m.color = c;
    m.smoothness = smooth;
    return m;
  }
};

// sRGB colour from 0xRRGGBB.
constexpr glm::vec4 Rgb(uint32_t hex, float alpha = 1.0f) {
  return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

}  // namespace dl

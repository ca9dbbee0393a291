#pragma once
// The scene's sky, ambient light and fog. Put one on any object of a scene; a scene without
// one draws with these defaults.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace dl {

class RenderSettings : public Component {
 public:
  // Ambient light from above and below (hemisphere), sRGB.
  glm::vec4 ambientSky{0.45f, 0.5f, 0.58f, 1.0f};
  glm::vec4 ambientGround{0.22f, 0.2f, 0.18f, 1.0f};
  float ambientIntensity = 1.0f;

  bool fog = true;
  glm::vec4 fogColor{0.56f, 0.6f, 0.62f, 1.0f};
  float fogDensity = 0.012f;  // exponential squared: about 1/density metres to fully fogged

  glm::vec4 skyTop{0.3f, 0.42f, 0.58f, 1.0f};
  glm::vec4 skyHorizon{0.66f, 0.7f, 0.7f, 1.0f};
  glm::vec4 groundColor{0.25f, 0.24f, 0.22f, 1.0f};  // below the horizon

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace dl

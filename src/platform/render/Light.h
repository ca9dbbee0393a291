#pragma once
// A directional light (the sun or the moon): shines along its object's +Z. Game code drives
// `intensity` (flickering lamps, lightning). The scene uses the first enabled light.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace dl {

class Light : public Component {
 public:
  glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};  // sRGB
  float intensity = 1.0f;
  bool shadows = true;

  glm::vec3 direction() const;  // the way the light travels, unit length

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace dl

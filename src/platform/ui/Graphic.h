#pragma once
// Something the UI draws: an image or a text label. An enabled graphic with raycastTarget set
// also catches taps, and so blocks the elements beneath it.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace dl {

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  bool raycastTarget = true;
};

}  // namespace dl

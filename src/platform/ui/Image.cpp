/*
 * Keeps an image's fill amount within 0..1 and turns it into the part of the rectangle to draw.
 */
#include "platform/ui/Image.h"

#include <algorithm>

namespace dl {

// The clamp also cuts off the overshoot of Back curves when a tween drives the fill.
void Image::SetFillAmount(float f) {
  fillAmount_ = std::clamp(f, 0.0f, 1.0f);
}

glm::vec4 Image::FillBounds() const {
  if (type != ImageType::Filled) return {0, 0, 1, 1};
  const float f = fillAmount_;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // Origin 1 fills from the right: f = 0.25 covers x from 0.75 to 1.
      return fillOrigin == 1 ? glm::vec4(1.0f - f, 0, 1, 1) : glm::vec4(0, 0, f, 1);
    case FillMethod::Vertical:
      return fillOrigin == 1 ? glm::vec4(0, 1.0f - f, 1, 1) : glm::vec4(0, 0, 1, f);
    case FillMethod::Radial360:
      break;
  }
  return {0, 0, 1, 1};
}

}  // namespace dl

#pragma once
// A picture on the UI: a sprite tinted by colour, or a plain colour rectangle without one.
// A Filled image shows only fillAmount of itself (a progress bar, a health bar).
#include <memory>

#include <glm/glm.hpp>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace dl {

enum class ImageType { Simple, Filled };
// Filled images grow from fillOrigin: Horizontal 0 = left, 1 = right; Vertical 0 = bottom,
// 1 = top; Radial360 0 = bottom, 1 = right, 2 = top, 3 = left (clockwise unless fillClockwise is off).
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  // Shown instead of sprite while set (a downloaded picture over a template's own).
  std::shared_ptr<Sprite> overrideSprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float f);

  // The part of the rectangle a Horizontal or Vertical fill shows, as fractions of the rectangle
  // (x0, y0, x1, y1, y up); the whole rectangle for Simple and Radial360 images.
  glm::vec4 FillBounds() const;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace dl

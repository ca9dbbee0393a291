/*
 * Derives a canvas's scale from the window size and converts points between window pixels and
 * canvas units. Layout and both conversions go through ScaleFor, so they agree as long as they get
 * the same screen size.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {
uint64_t gNextCanvasSerial = 1;
}

float Canvas::ScaleFor(glm::vec2 screen) const {
  if (screen.x <= 0.0f || screen.y <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
    return 1.0f;
  const float sx = screen.x / referenceResolution.x;
  const float sy = screen.y / referenceResolution.y;
  float s = 1.0f;
  switch (scaleMode) {
    case CanvasScaleMode::Shrink:
      s = std::min(sx, sy);
      break;
    case CanvasScaleMode::Expand:
      s = std::max(sx, sy);
      break;
    case CanvasScaleMode::MatchWidthOrHeight: {
      // Blend in log space so that doubling the width and halving the height cancel out.
      const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // With sx = 2, sy = 0.5 and m = 0.5 the logs 1 and -1 average to 0, giving scale 1.
      s = std::exp2(std::lerp(std::log2(sx), std::log2(sy), m));
      break;
    }
    case CanvasScaleMode::ConstantPixelSize:
      s = scaleFactor;
      break;
  }
  // A scaleFactor of zero or less falls back to 1, because SizeFor and ScreenToCanvas divide by
  // the result.
  return s > 0.0f ? s : 1.0f;
}

UiLayout Canvas::RootLayout(glm::vec2 screen) const {
  UiLayout l;
  l.rect.min = glm::vec2(0.0f);
  l.rect.max = SizeFor(screen);
  return l;
}

// Window y runs down and canvas y runs up, hence the flip before scaling.
glm::vec2 Canvas::ScreenToCanvas(glm::vec2 p, glm::vec2 screen) const {
  const float s = ScaleFor(screen);
  return {p.x / s, (screen.y - p.y) / s};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p, glm::vec2 screen) const {
  const float s = ScaleFor(screen);
  return {p.x * s, screen.y - p.y * s};
}

void Canvas::Awake() {
  serial_ = gNextCanvasSerial++;
  engine().GetSystem<UiSystem>().RegisterCanvas(this);
}

}  // namespace dl

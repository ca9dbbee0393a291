#pragma once
// Where a UI element sits. Canvas units are the reference resolution's pixels (1280 x 720 by
// default), origin at the canvas's bottom-left corner, y up. Window ("screen") coordinates are
// the window's pixels as input events report them, origin top-left, y down.
#include <array>

#include <glm/glm.hpp>

namespace dl {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

// An element's rectangle in its own space (origin at its pivot, before scale and rotation) and
// the 2D affine map from that space to canvas units. The map carries every ancestor's layout,
// scale and rotation, so a panel that a tween shrinks shrinks everything inside it.
struct UiLayout {
  glm::mat3 toCanvas{1.0f};
  UiRect rect;

  glm::vec2 ToCanvas(glm::vec2 local) const {
    const glm::vec3 p = toCanvas * glm::vec3(local, 1.0f);
    return {p.x, p.y};
  }
  // Corners in canvas units: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec2, 4> CanvasCorners() const;
  // False as well when the element is scaled to nothing (a closed panel at scale 0).
  bool Contains(glm::vec2 canvasPoint) const;
};

}  // namespace dl

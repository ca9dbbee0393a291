#pragma once
// The root of a UI tree, drawn over the 3D view. A canvas always covers the whole window; its
// elements are laid out in canvas units (the reference resolution's pixels), and the canvas
// scales them to the window:
//   - Shrink (default): scale = min(w / 1280, h / 720): the whole reference layout stays visible
//     and the canvas grows in the other direction, where anchors spread the elements out;
//   - Expand: scale = max(...): the reference layout fills the window, edges may be cut;
//   - MatchWidthOrHeight: blends width (0) and height (1) matching, like a phone UI scaler;
//   - ConstantPixelSize: scale = scaleFactor whatever the window.
// Canvases draw in ascending sortOrder (ties: the one that woke first draws first); a canvas below
// another canvas in the hierarchy is drawn and hit-tested as its own canvas.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/ui/UiLayout.h"

namespace dl {

enum class CanvasScaleMode { Shrink, Expand, MatchWidthOrHeight, ConstantPixelSize };

class Canvas : public Component {
 public:
  int sortOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::Shrink;
  glm::vec2 referenceResolution{1280.0f, 720.0f};
  float matchWidthOrHeight = 0.5f;  // MatchWidthOrHeight only
  float scaleFactor = 1.0f;         // ConstantPixelSize only

  // Window pixels per canvas unit for a window of `screen` pixels.
  float ScaleFor(glm::vec2 screen) const;
  // The canvas's size in canvas units.
  glm::vec2 SizeFor(glm::vec2 screen) const { return screen / ScaleFor(screen); }
  // The canvas's own layout: its rectangle from (0, 0) to SizeFor(screen).
  UiLayout RootLayout(glm::vec2 screen) const;

  glm::vec2 ScreenToCanvas(glm::vec2 screenPoint, glm::vec2 screen) const;
  glm::vec2 CanvasToScreen(glm::vec2 canvasPoint, glm::vec2 screen) const;

  // Creation order, the tie-break of sortOrder.
  uint64_t serial() const { return serial_; }

  void Awake() override;

 private:
  uint64_t serial_ = 0;
};

}  // namespace dl

#pragma once
// The layout of a UI element inside its parent's rectangle, in canvas units:
//   - anchorMin/anchorMax: fractions of the parent's rectangle (equal for a fixed-size element,
//     apart to stretch with the parent);
//   - sizeDelta: the size (equal anchors) or how much bigger than the anchored area (apart);
//   - pivot: the point of the element (fractions of its size) that anchoredPosition places and
//     about which scale and rotation apply;
//   - anchoredPosition: the pivot's offset from its anchor point.
// Scale and rotation come from the object's transform (localScale x/y, rotation about z), so
// scale tweens and spinners work on UI elements; transform().localPosition is not used by UI.
// An object in a UI tree without a RectTransform fills its parent's rectangle.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/ui/UiLayout.h"

namespace dl {

class GameObject;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  // A fixed-size element anchored at one point of the parent (e.g. {0, 1} for the top-left corner),
  // with its pivot at the same point, placed `offset` away from it.
  void Place(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
  // Fill the parent's rectangle, less `inset` on every side.
  void Stretch(float inset = 0.0f);

  // The layout of `child` given its parent's layout.
  static UiLayout ChildLayout(const UiLayout& parent, const GameObject& child);
};

}  // namespace dl

#pragma once
// A UI element the player can tap: a button or an input field. A tap reaches it when it lies
// under the topmost raycast target (on its own object or a child, like a button's label) and it
// is interactable, enabled and active. A non-interactable one still swallows the tap.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace dl {

class Selectable : public Component {
 public:
  bool interactable = true;
  // Tints for drawing the element's graphic in each state.
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // A pointer went down on it and has not been released yet.
  bool pressed() const { return pressed_; }
  glm::vec4 CurrentTint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
  }

  // A completed tap (pointer down and up on it). Returns whether it reacted.
  virtual bool OnTap() = 0;

 private:
  friend class UiSystem;
  bool pressed_ = false;
};

}  // namespace dl

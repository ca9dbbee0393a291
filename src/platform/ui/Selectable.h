#pragma once
// A UI element the player can tap: a button or an input field. A tap reaches it when it lies
// under the topmost raycast target (on its own object or a child, like a button's label) and it
// is interactable, enabled and active. A non-interactable one still swallows the tap.
// Keyboard and pad move a focus between selectables (UiSystem::Navigate); the focused one and
// the one under the mouse are drawn highlighted.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace dl {

enum class NavDirection { Up, Down, Left, Right };

class Selectable : public Component {
 public:
  bool interactable = true;
  // Tints for drawing the element's graphic in each state.
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  glm::vec4 highlightedColor{1.18f, 1.18f, 1.18f, 1.0f};
  // Takes the keyboard focus first when its screen or panel comes up (a dialog's safe answer).
  bool preferredFocus = false;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // A pointer went down on it and has not been released yet.
  bool pressed() const { return pressed_; }
  // The mouse is over it, or the keyboard/pad focus is on it.
  bool hovered() const { return hovered_; }
  bool navFocused() const { return navFocused_; }
  bool highlighted() const { return interactable && (hovered_ || navFocused_); }
  glm::vec4 CurrentTint() const {
    if (!interactable) return disabledColor;
    if (pressed_) return pressedColor;
    return highlighted() ? highlightedColor : normalColor;
  }

  // A completed tap (pointer down and up on it). Returns whether it reacted.
  virtual bool OnTap() = 0;
  // Enter, Space or the pad's A while it has the focus; a tap by default.
  virtual bool OnSubmit() { return OnTap(); }
  // An arrow or D-pad press while it has the focus. Return true to keep it (a slider steps)
  // instead of moving the focus on.
  virtual bool OnNavigate(NavDirection) { return false; }
  // The pointer went down on it or moved while held down on it: where, as fractions of its
  // rectangle (0..1, x right, y up, clamped).
  virtual void OnPointerAt(glm::vec2 /*fraction*/) {}

 private:
  friend class UiSystem;
  bool pressed_ = false;
  bool hovered_ = false;
  bool navFocused_ = false;
};

}  // namespace dl

/*
 * Runs the click listeners only while the button is interactable.
 */
#include "platform/ui/Button.h"

namespace dl {

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace dl

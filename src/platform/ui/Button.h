#pragma once
// A tappable button. Listeners run in the order they were added.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace dl {

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  // Clicks as a tap would: runs the listeners if the button is interactable, enabled and active.
  bool Press();
  bool OnTap() override { return Press(); }
};

}  // namespace dl

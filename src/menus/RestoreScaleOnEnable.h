#pragma once
// Puts a panel's content back to full size whenever the panel is shown again. The name and
// tutorial panels shrink their content to nothing when they close, while the menu only
// activates them to open; this makes the next opening show the content at full size.
#include "platform/engine/Component.h"

class RestoreScaleOnEnable : public dl::Component {
 public:
  float scale = 1.0f;
  void OnEnable() override;
};

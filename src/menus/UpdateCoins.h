#pragma once
// A coin label: shows the balance of the game record when its scene starts.
#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

class UpdateCoins : public dl::Component {
 public:
  dl::Handle<dl::Text> coinText;

  void Start() override;
};

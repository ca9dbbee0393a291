#pragma once
// Keeps the mini-map's view over the player: after every frame it takes the player's x and z and
// keeps its own height, so it follows the player at a fixed height even through jumps and falls.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class MiniMap : public dl::Component {
 public:
  MiniMap() { Think(dl::ThinkLateUpdate); }

  dl::Handle<dl::GameObject> player;

  void LateUpdate() override;
};

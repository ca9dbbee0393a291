#pragma once
// Removes a dead body from the level after it has lain for bodyStayTime seconds of game time
// (a paused game keeps it). The time counts from when the remover is enabled; the stay time may
// be changed afterwards and is read every frame. A disabled remover keeps its body for good.
#include "platform/engine/Component.h"

namespace dl {

class BodyRemover : public Component {
 public:
  BodyRemover() { Think(ThinkUpdate); }

  float bodyStayTime = 15.0f;

  // Game seconds since the remover was last enabled.
  double elapsed() const;

  void OnEnable() override;
  void Update() override;

 private:
  double enabledAt_ = 0.0;
  bool removing_ = false;
};

}  // namespace dl

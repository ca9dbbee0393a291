#pragma once
// Lets a dead body's ragdoll fall, then takes its physics away: settleTime seconds of game time
// after the body starts, its joints, rigid bodies and colliders are removed and the limbs keep
// the pose they fell into. A body at rest costs the physics world nothing from then on (a
// jointed ragdoll lying on the ground keeps trembling within its limits and would never sleep).
#include "platform/engine/Component.h"

namespace dl {

class BodySettle : public Component {
 public:
  BodySettle() { Think(ThinkUpdate); }

  float settleTime = 3.0f;

  bool settled() const { return settled_; }

  void Start() override;
  void Update() override;

 private:
  void Settle();

  double startedAt_ = 0.0;
  bool settled_ = false;
};

}  // namespace dl

#pragma once
// Lets a dead body's ragdoll fall, then takes its physics away: its joints, rigid bodies and
// colliders are removed and the limbs keep the pose they fell into. That happens once the body
// lies still (no limb has moved more than restDistance over restWindow seconds, looked at from
// restAfter seconds on), and settleTime seconds after the body starts at the latest. A body at
// rest costs the physics world nothing from then on (a jointed ragdoll lying on the ground keeps
// trembling within its limits and would never sleep).
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace dl {

class BodySettle : public Component {
 public:
  BodySettle() { Think(ThinkUpdate); }

  float settleTime = 3.0f;
  float restAfter = 1.0f;
  float restWindow = 0.25f;
  float restDistance = 0.03f;

  bool settled() const { return settled_; }

  void Start() override;
  void Update() override;

 private:
  // Whether every limb is within restDistance of where it was at the last look.
  bool LiesStill();
  void Settle();

  double startedAt_ = 0.0;
  double lookedAt_ = 0.0;
  std::vector<glm::vec3> limbs_;  // where the limbs were at the last look
  bool settled_ = false;
};

}  // namespace dl

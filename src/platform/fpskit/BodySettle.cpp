/*
 * Watches a ragdoll on the game clock and strips its physics once, either when its limbs lie still
 * or when settleTime runs out. Update spaces out the looks, LiesStill compares limb positions with
 * the previous look, and Settle destroys the parts and switches the component off.
 */
#include "platform/fpskit/BodySettle.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace dl {

void BodySettle::Start() {
  startedAt_ = time().time;
}

void BodySettle::Update() {
  if (settled_) return;
  const double now = time().time, age = now - startedAt_;
  if (age >= settleTime) {
    Settle();
  } else if (age >= restAfter - restWindow && now - lookedAt_ >= restWindow) {
    lookedAt_ = now;
    if (LiesStill() && age >= restAfter) Settle();
  }
}

bool BodySettle::LiesStill() {
  const std::vector<Rigidbody*> bodies = gameObject()->GetComponentsInChildren<Rigidbody>();
  // A changed number of bodies, as on the first look, counts as movement because the old positions
  // no longer match up.
  bool still = bodies.size() == limbs_.size();
  limbs_.resize(bodies.size());
  for (size_t i = 0; i < bodies.size(); ++i) {
    const glm::vec3 at = bodies[i]->transform().position();
    still = still && glm::distance(at, limbs_[i]) <= restDistance;
    limbs_[i] = at;
  }
  return still;
}

void BodySettle::Settle() {
  settled_ = true;
  // Joints before the bodies they connect.
  for (Joint* j : gameObject()->GetComponentsInChildren<Joint>(true)) engine().Destroy(j);
  for (Rigidbody* rb : gameObject()->GetComponentsInChildren<Rigidbody>(true)) engine().Destroy(rb);
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) engine().Destroy(c);
  SetEnabled(false);
}

}  // namespace dl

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
  if (settled_ || time().time - startedAt_ < settleTime) return;
  Settle();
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

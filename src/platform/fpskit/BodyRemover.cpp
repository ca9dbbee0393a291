/*
 * Notes the game time on enabling and destroys the object once the wait has passed; enabling again
 * restarts the full wait.
 */
#include "platform/fpskit/BodyRemover.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace dl {

void BodyRemover::OnEnable() {
  enabledAt_ = time().time;
  removing_ = false;
}

double BodyRemover::elapsed() const {
  return time().time - enabledAt_;
}

void BodyRemover::Update() {
  if (removing_ || elapsed() < bodyStayTime) return;
  removing_ = true;
  engine().Destroy(gameObject());
}

}  // namespace dl

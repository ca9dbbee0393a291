#include "platform/input/PointerCapture.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace dl {

bool PointerCapture::Active(const Engine& engine) const {
  return wanted_ && engine.timeScale() > 0.0f && !engine.gameClockHeld();
}

void SetPointerCaptured(Engine& engine, bool captured) {
  engine.GetSystem<PointerCapture>().SetWanted(captured);
}

bool PointerCaptured(Engine& engine) {
  const PointerCapture* c = engine.FindSystem<PointerCapture>();
  if (!c || !c->Active(engine)) return false;
  // An overlay over the whole game (a full-screen ad) needs the cursor for its close button.
  const InputSystem* input = engine.FindSystem<InputSystem>();
  return !input || !input->ModalOverlayUp();
}

}  // namespace dl

/*
 * Capture needs both the game's wish and a running clock, so stopping the clock suspends it and
 * restarting brings it back unasked.
 */
#include "platform/input/PointerCapture.h"

#include "platform/engine/Engine.h"

namespace dl {

bool PointerCapture::Active(const Engine& engine) const {
  return wanted_ && engine.timeScale() > 0.0f;
}

void SetPointerCaptured(Engine& engine, bool captured) {
  engine.GetSystem<PointerCapture>().SetWanted(captured);
}

bool PointerCaptured(Engine& engine) {
  const PointerCapture* c = engine.FindSystem<PointerCapture>();
  return c && c->Active(engine);
}

}  // namespace dl

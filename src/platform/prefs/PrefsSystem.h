#pragma once
// Saves the stored preferences and the settings at most once per frame (after LateUpdate;
// the settings not while their saving is held) and once more when the engine goes away. The app creates it at
// start-up with engine.GetSystem<dl::PrefsSystem>(); code that runs after the engine is gone must call
// Prefs::Get().Flush() itself.
#include "platform/engine/System.h"

namespace dl {

class PrefsSystem : public System {
 public:
  ~PrefsSystem() override;
  void LateUpdate(Engine&) override;
  static void FlushAll();
};

}  // namespace dl

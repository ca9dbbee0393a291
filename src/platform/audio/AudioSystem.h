#pragma once
// Feeds real time to the audio utility each frame, so clips finish even without a device.
// Never creates the utility. The app adds it with engine.GetSystem<dl::AudioSystem>().
#include "platform/engine/System.h"

namespace dl {

class AudioSystem : public System {
 public:
  void PreUpdate(Engine& engine) override;
};

}  // namespace dl

/*
 * Passes unscaled frame time to the audio utility when one exists, otherwise does nothing.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioUtility.h"
#include "platform/engine/Engine.h"

namespace dl {

void AudioSystem::PreUpdate(Engine& engine) {
  if (AudioUtility* audio = AudioUtility::Existing()) audio->Update(engine.time().unscaledDeltaTime);
}

}  // namespace dl

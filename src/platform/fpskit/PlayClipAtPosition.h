#pragma once
// Plays a clip as if it sounded at a point in the world: the effect's loudness falls off with
// the distance from the listener (the main camera) between minDistance and maxDistance, the way
// a 3D sound does with logarithmic roll-off, and is silent beyond maxDistance. spatialBlend 0
// plays it flat, 1 fully by distance. The effects channels have no pitch control, so pitch is
// accepted for the callers' sake and a clip always plays at its own pitch.
#include <glm/glm.hpp>

#include "platform/audio/AudioUtility.h"

namespace dl {

class Engine;

// The loudness (0..1) a clip played at `position` would have for a listener at `listener`.
float PositionalGain(const glm::vec3& position, const glm::vec3& listener, float volume, float spatialBlend,
                     float minDistance, float maxDistance);

// Plays through the audio utility when it exists (nothing is created for a silent run); empty
// when nothing played.
AudioVoice PlayClipAtPosition(Engine& engine, const AudioClipPtr& clip, const glm::vec3& position,
                              float volume = 1.0f, float spatialBlend = 1.0f, float pitch = 1.0f,
                              float minDistance = 1.0f, float maxDistance = 500.0f);

}  // namespace dl

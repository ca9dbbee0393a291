/*
 * Works out one loudness from the camera's distance at the moment of the call and plays the clip
 * with it. The gain is not updated afterwards, so a moving listener hears no change.
 */
#include "platform/fpskit/PlayClipAtPosition.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace dl {

float PositionalGain(const glm::vec3& position, const glm::vec3& listener, float volume, float spatialBlend,
                     float minDistance, float maxDistance) {
  const float d = glm::distance(position, listener);
  float byDistance = 1.0f;
  if (d >= maxDistance)
    byDistance = 0.0f;
  else if (d > minDistance && minDistance > 0.0f)
    byDistance = minDistance / d;
  const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  // Mixes flat and distance loudness: at 4 m with minDistance 1 the distance part is 0.25, so
  // blend 0.5 at full volume gives 0.5 + 0.125 = 0.625.
  return std::clamp(volume, 0.0f, 1.0f) * ((1.0f - blend) + blend * byDistance);
}

AudioVoice PlayClipAtPosition(Engine& engine, const AudioClipPtr& clip, const glm::vec3& position,
                              float volume, float spatialBlend, float /*pitch*/, float minDistance,
                              float maxDistance) {
  AudioUtility* audio = AudioUtility::Existing();
  if (!audio || !clip) return {};
  // Without a main camera there is no listener, so the clamped volume is used as it is.
  float gain = std::clamp(volume, 0.0f, 1.0f);
  if (Camera* cam = Camera::Main(engine))
    gain = PositionalGain(position, cam->gameObject()->transform().position(), volume, spatialBlend,
                          minDistance, maxDistance);
  if (gain <= 0.0f) return {};
  return audio->PlayEffect(clip, gain);
}

}  // namespace dl

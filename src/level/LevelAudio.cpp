/*
 * Passes the level's sounds to the audio utility, looking up the clip holder on each call, so a
 * holder that appears later is used from then on.
 */
#include "level/LevelAudio.h"

#include "core/AudioClipsSource.h"
#include "platform/audio/AudioUtility.h"

namespace levelaudio {

void PlayButtonClick() {
  if (!AudioClipsSource::Instance) return;
  dl::AudioUtility::Instance().PlayEffect(AudioClipsSource::Instance->PlayButtonClick);
}

void PlayGamePlayMusic() {
  if (!AudioClipsSource::Instance) return;
  dl::AudioUtility::Instance().PlayBackgroundMusic(AudioClipsSource::Instance->GamePlayClip);
}

// No clip is involved, so this goes through even without a holder.
void SetPaused(bool paused) {
  dl::AudioUtility::Instance().SetPaused(paused);
}

}  // namespace levelaudio

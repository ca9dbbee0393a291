/*
 * Plays the shared menu click, or nothing when no clip holder lives.
 */
#include "menus/MenuClick.h"

#include "core/AudioClipsSource.h"
#include "platform/audio/AudioUtility.h"

void PlayMenuClick() {
  if (!AudioClipsSource::Instance) return;
  dl::AudioUtility::Instance().PlayEffect(AudioClipsSource::Instance->GenericButtonClip);
}

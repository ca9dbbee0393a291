#pragma once
// The level scene's sounds through the audio utility, silent when there is no living clip holder.
namespace levelaudio {
void PlayButtonClick();       // the level controller's buttons and objectives panel
void PlayGamePlayMusic();     // the level's background music
void SetPaused(bool paused);  // the whole-game audio pause
}  // namespace levelaudio

#include "scenes/SoundAssets.h"

#include "core/AudioClipsSource.h"
#include "platform/audio/AudioUtility.h"

const dl::SoundBank& GameSounds() {
  static const dl::SoundBank bank = dl::SoundBank::LoadFile(dl::SoundBank::DefaultPath());
  return bank;
}

void AssignClips(AudioClipsSource& h) {
  const dl::SoundBank& b = GameSounds();
  h.MainMenuClip = b.Get("MainMenuClip");
  h.LevelSelectionClip = b.Get("LevelSelectionClip");
  h.GamePlayClip = b.Get("GamePlayClip");
  h.PlayButtonClick = b.Get("PlayButtonClick");
  h.CloseButtonClip = b.Get("CloseButtonClip");
  h.GenericButtonClip = b.Get("GenericButtonClip");
  h.LevelFailedClip = b.Get("LevelFailedClip");
  h.LevelSuccessClip = b.Get("LevelSuccessClip");
  h.AchievementUnlockedClip = b.Get("AchievementUnlockedClip");
  h.JumpScars = b.Get("JumpScars");
  h.typewritterEfect = b.Get("typewritterEfect");
  h.grab = b.Get("grab");
  h.Shot = b.Get("Shot");
  h.GunFire = b.Get("GunFire");
  h.zombideath = b.Get("zombideath");
  h.zombiattack = b.Get("zombiattack");
  // Synthesized in the background for the sound device (a silent run never does): the menu tune
  // first, it plays at once; the rest before anyone can press a button.
  dl::AudioUtility& audio = dl::AudioUtility::Instance();
  audio.Prepare(h.MainMenuClip);
  for (const auto& [name, clip] : b.clips()) audio.Prepare(clip);
}

#pragma once
// The game's named sound clips. The first living holder is the one every screen plays from; a
// later holder never replaces it and is not destroyed.
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

class AudioClipsSource : public dl::Component {
 public:
  dl::AudioClipPtr MainMenuClip;
  dl::AudioClipPtr LevelSelectionClip;
  dl::AudioClipPtr GamePlayClip;
  dl::AudioClipPtr PlayButtonClick;
  dl::AudioClipPtr CloseButtonClip;
  dl::AudioClipPtr GenericButtonClip;
  dl::AudioClipPtr LevelFailedClip;
  dl::AudioClipPtr LevelSuccessClip;
  dl::AudioClipPtr AchievementUnlockedClip;
  dl::AudioClipPtr JumpScars;
  dl::AudioClipPtr typewritterEfect;
  dl::AudioClipPtr grab;
  dl::AudioClipPtr Shot;
  dl::AudioClipPtr GunFire;
  dl::AudioClipPtr zombideath;
  dl::AudioClipPtr zombiattack;

  static inline dl::Handle<AudioClipsSource> Instance;

  void Awake() override {
    if (!Instance) Instance = this;
  }
};

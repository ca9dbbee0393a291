#pragma once
// The audio utility every scene uses: one looping background-music channel and a pool of
// effect channels, one sound-enabled flag kept in the stored preferences under
// "sounds_settings_key" ("True"/"False"; absent means enabled), the whole-game audio pause
// and the music/effects volumes (kept in dl::Settings).
//
// It is created on first use (Instance()) with the options given to Configure() beforehand.
// Without a sound device it runs silent: every operation still keeps its state, so tests and
// headless runs can ask what would be playing.
//
// The flag is read once, when the utility is created, so open the stored preferences first.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace dl {

struct AudioOptions {
  // Never opens a sound device (headless runs, tests).
  bool silent = false;
  // Opens the device; null = SDL_mixer (normal driver, then dummy). Returning null = silent.
  std::function<std::unique_ptr<AudioBackend>()> openDevice;
};

// One effect that was started; lets its caller stop it (an NPC's voice). Empty when nothing
// was played. Goes stale once its channel plays something else.
struct AudioVoice {
  int channel = -1;
  uint64_t serial = 0;
  explicit operator bool() const { return serial != 0; }
};

class AudioUtility {
 public:
  static constexpr int kEffectChannels = 16;
  static constexpr const char* kSoundKey = "sounds_settings_key";

  explicit AudioUtility(AudioOptions options = {});
  ~AudioUtility();
  AudioUtility(const AudioUtility&) = delete;
  AudioUtility& operator=(const AudioUtility&) = delete;

  // The shared instance, created on first call.
  static AudioUtility& Instance();
  // The shared instance if it exists (systems that must not create it).
  static AudioUtility* Existing();
  // Options for the shared instance; takes effect when it is next created.
  static void Configure(AudioOptions options);
  // Destroys the shared instance (closes the device). The next Instance() creates a new one.
  static void Shutdown();

  // --- The game's operations ----------------------------------------------------------------
  // When sound is enabled and the clip is present, it becomes the looping background clip and
  // plays; otherwise nothing. The clip already playing as background music keeps playing.
  void PlayBackgroundMusic(const AudioClipPtr& clip);
  // PlayBackgroundMusic with the default background clip.
  void Play();
  void SetDefaultClip(AudioClipPtr clip) { defaultClip_ = std::move(clip); }
  const AudioClipPtr& defaultClip() const { return defaultClip_; }
  // When sound is enabled, plays the clip once on a free effects channel (the oldest one when
  // all are busy). volume scales the effects volume (0..1).
  AudioVoice PlayEffect(const AudioClipPtr& clip, float volume = 1.0f);
  // Both record the one sound-enabled flag (and store it) and switch their own channel.
  void SetMusicEnabled(bool on);
  void SetEffectsEnabled(bool on);
  bool IsSoundEnabled() const { return soundEnabled_; }
  bool musicChannelOn() const { return musicOn_; }
  bool effectsChannelOn() const { return effectsOn_; }

  // --- Platform switches --------------------------------------------------------------------
  // The whole-game audio pause: every channel stops where it is; clips started while paused
  // wait too.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  void SetMusicVolume(float v);  // 0..1, clamped; also saved in dl::Settings
  void SetEffectsVolume(float v);
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }

  void Stop(AudioVoice voice);
  bool IsPlaying(AudioVoice voice) const;
  void StopMusic();  // forgets the background clip too
  // Synthesizes a lazy clip for the device in the background, so its first play is not late.
  // Does nothing in a silent run.
  void Prepare(const AudioClipPtr& clip) { backend_->Prepare(clip); }
  void StopAll();

  // --- State for tests and traces -----------------------------------------------------------
  const AudioClipPtr& currentMusic() const { return music_; }
  bool IsMusicPlaying() const;
  // Names of the last effects started, oldest first (at most kHistory).
  static constexpr size_t kHistory = 256;
  const std::deque<std::string>& effectsPlayed() const { return history_; }
  void ClearHistory() { history_.clear(); }
  bool silent() const { return backend_->silent(); }
  std::string backendName() const { return backend_->name(); }

  // Real time passing (the AudioSystem calls it each frame); finishes clips in silent mode.
  void Update(double realSeconds);

 private:
  static constexpr int kMusicChannel = 0;
  struct Channel {
    AudioClipPtr clip;
    uint64_t serial = 0;
    uint64_t startedAt = 0;  // play order, to find the oldest
    float gain = 1.0f;
  };
  void StoreFlag();
  void ApplyVolumes();
  void ApplyVolume(int channel);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Channel> channels_;
  AudioClipPtr music_;
  // The last tune asked for while sound was off: switching music on plays it.
  AudioClipPtr requestedWhileOff_;
  AudioClipPtr defaultClip_;
  std::deque<std::string> history_;
  uint64_t nextSerial_ = 1;
  bool soundEnabled_ = true;
  bool musicOn_ = true;
  bool effectsOn_ = true;
  bool paused_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

}  // namespace dl

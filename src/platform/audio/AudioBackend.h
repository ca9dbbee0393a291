#pragma once
// What the audio utility needs from a sound output: numbered channels that play one clip
// each, once or looping, with a volume, plus one switch that pauses them all.
// AudioUtility decides what plays where; a backend only makes it audible.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace dl {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string name() const = 0;
  virtual bool silent() const = 0;

  // Replaces whatever the channel played. A paused backend starts the clip paused.
  virtual void Play(int channel, const AudioClipPtr& clip, bool loop) = 0;
  virtual void Stop(int channel) = 0;
  // Paused clips count as playing.
  virtual bool IsPlaying(int channel) const = 0;
  virtual void SetVolume(int channel, float volume) = 0;  // 0..1
  virtual void SetPaused(bool paused) = 0;
  // Real time passing, once a frame: backends without a device finish their clips; a device
  // starts the clips that were waiting for their samples.
  virtual void Advance(double /*seconds*/) {}
  // The device's sample rate; 0 without a device.
  virtual int sampleRate() const { return 0; }
  // Has a lazy clip synthesized for this output ahead of its first play (on a worker).
  // Nothing happens without a device: a silent run never synthesizes.
  virtual void Prepare(const AudioClipPtr& /*clip*/) {}
};

// Keeps the state a device would have, so a run without sound (headless, no sound card)
// behaves like one with it: clips finish after their length of unpaused time.
std::unique_ptr<AudioBackend> MakeSilentAudioBackend(int channels);

// SDL_mixer on the normal driver, else on SDL's dummy driver; null when neither opens.
// Logs what it opened or why it failed.
std::unique_ptr<AudioBackend> OpenSdlMixerBackend(int channels);

}  // namespace dl

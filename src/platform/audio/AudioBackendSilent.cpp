/*
 * Tracks what each channel would be playing without making any sound. Play records the clip's
 * length and rewinds the position, Advance adds elapsed time while unpaused, and IsPlaying reports
 * whether a clip is still running.
 */
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace dl {
namespace {

class SilentAudioBackend : public AudioBackend {
 public:
  explicit SilentAudioBackend(int channels) : channels_(static_cast<size_t>(channels)) {}
  std::string name() const override { return "silent"; }
  bool silent() const override { return true; }

  void Play(int channel, const AudioClipPtr& clip, bool loop) override {
    Channel& c = channels_.at(static_cast<size_t>(channel));
    // A lazy clip reports its stated length here, so nothing gets rendered. A null clip leaves the
    // channel not playing.
    c.duration = clip ? clip->duration() : 0.0;
    c.position = 0.0;
    c.loop = loop;
    c.playing = clip != nullptr;
  }
  void Stop(int channel) override { channels_.at(static_cast<size_t>(channel)).playing = false; }
  bool IsPlaying(int channel) const override { return channels_.at(static_cast<size_t>(channel)).playing; }
  void SetVolume(int channel, float volume) override {
    channels_.at(static_cast<size_t>(channel)).volume = volume;
  }
  void SetPaused(bool paused) override { paused_ = paused; }
  void Advance(double seconds) override {
    if (paused_ || seconds <= 0.0) return;
    for (Channel& c : channels_) {
      // Loops ignore elapsed time and end only through Stop or another Play. A one-shot of 0.5 s
      // advanced by 0.2 s steps ends on the third, at 0.6.
      if (!c.playing || c.loop) continue;
      c.position += seconds;
      if (c.position >= c.duration) c.playing = false;
    }
  }

 private:
  struct Channel {
    double duration = 0.0, position = 0.0;
    float volume = 1.0f;
    bool loop = false, playing = false;
  };
  std::vector<Channel> channels_;
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend(int channels) {
  return std::make_unique<SilentAudioBackend>(channels);
}

}  // namespace dl

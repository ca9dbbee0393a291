#pragma once
// A silent backend that also records what the utility asked of it, so tests can check which
// channel got which clip, at which volume, and whether it looped.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace dl::test {

struct BackendLog {
  struct PlayCall {
    int channel;
    std::string clip;
    bool loop;
  };
  std::vector<PlayCall> plays;
  std::vector<int> stops;
  std::map<int, float> volumes;
  bool paused = false;
};

class RecordingBackend : public AudioBackend {
 public:
  RecordingBackend(std::shared_ptr<BackendLog> log, int channels)
      : log_(std::move(log)), inner_(MakeSilentAudioBackend(channels)) {}
  std::string name() const override { return "recording"; }
  bool silent() const override { return true; }
  void Play(int channel, const AudioClipPtr& clip, bool loop) override {
    log_->plays.push_back({channel, clip ? clip->name : "", loop});
    inner_->Play(channel, clip, loop);
  }
  void Stop(int channel) override {
    log_->stops.push_back(channel);
    inner_->Stop(channel);
  }
  bool IsPlaying(int channel) const override { return inner_->IsPlaying(channel); }
  void SetVolume(int channel, float v) override {
    log_->volumes[channel] = v;
    inner_->SetVolume(channel, v);
  }
  void SetPaused(bool p) override {
    log_->paused = p;
    inner_->SetPaused(p);
  }
  void Advance(double s) override { inner_->Advance(s); }

 private:
  std::shared_ptr<BackendLog> log_;
  std::unique_ptr<AudioBackend> inner_;
};

}  // namespace dl::test

#include "platform/render/FramePacer.h"

#include <algorithm>
#include <numeric>

namespace dl {

void FramePacer::Reconfigure(Config config) {
  const bool rejudge = config.vsync != config_.vsync || config.refreshHz != config_.refreshHz;
  config_ = config;
  if (rejudge) {
    judged_ = false;
    vsyncWorks_ = false;
    judgedFrames_ = 0;
    judgedSeconds_ = 0.0;
  }
}

int FramePacer::cap() const {
  const int play = PlayCap();
  if (!menu_) return play;
  return std::min(play, config_.refreshHz > 0 ? config_.refreshHz : kMenuCapUnknownDisplay);
}

int FramePacer::PlayCap() const {
  if (config_.setting > 0) return config_.setting;
  if (config_.vsync && config_.refreshHz > 0 && (!judged_ || vsyncWorks_)) {
    // While vsync is judged the loop runs at no more than 144, which a working vsync below
    // that rate still slows to the refresh rate: the pace tells which it is.
    return judged_ ? config_.refreshHz : std::max(config_.refreshHz, kNoVsyncCap);
  }
  return kNoVsyncCap;
}

double FramePacer::FrameDone(double now, bool swapped) {
  if (lastShown_ >= 0.0) {
    recent_.push_back(now - lastShown_);
    while (recent_.size() > 1 && std::accumulate(recent_.begin(), recent_.end(), 0.0) > 1.0)
      recent_.pop_front();
  }
  lastShown_ = now;
  const double work = started_ >= 0.0 ? now - started_ : 0.0;
  if (!judged_ && swapped && config_.vsync && config_.refreshHz > 0 && started_ >= 0.0) {
    judgedSeconds_ += work;
    if (++judgedFrames_ >= kJudgeFrames) {
      judged_ = true;
      // A working vsync makes a frame last most of a refresh period at least.
      vsyncWorks_ = judgedSeconds_ / judgedFrames_ >= 0.8 / config_.refreshHz;
    }
  }
  const double period = 1.0 / cap();
  return std::max(0.0, period - work);
}

double FramePacer::averageFrameMs() const {
  if (recent_.empty()) return 0.0;
  return 1000.0 * std::accumulate(recent_.begin(), recent_.end(), 0.0) / recent_.size();
}

double FramePacer::worstFrameMs() const {
  return recent_.empty() ? 0.0 : 1000.0 * *std::max_element(recent_.begin(), recent_.end());
}

}  // namespace dl

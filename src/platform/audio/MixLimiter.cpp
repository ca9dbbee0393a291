#include "platform/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Assert.h"

namespace dl {
namespace {

constexpr float kFullScale = 32767.0f;
constexpr float kMakeUp = 1.0f / MixLimiter::kHeadroom;

}  // namespace

MixLimiter::MixLimiter(int sampleRate, int channels)
    : channels_(channels),
      window_(std::clamp(static_cast<int>(std::lround(kLookahead * sampleRate)), 1, kMaxWindow)),
      release_(1.0 - std::exp(-1.0 / (kRelease * std::max(sampleRate, 1)))) {
  DL_ASSERT(channels >= 1 && channels <= kMaxChannels, "the mixer opens 1 to 8 channels");
  required_.fill(1.0f);
  smoothed_.fill(1.0);
}

int16_t MixLimiter::AtHeadroom(int16_t sample) {
  return static_cast<int16_t>(std::lround(sample * kHeadroom));
}

float MixLimiter::RequiredGain(const int16_t* frame) const {
  int peak = 0;
  for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::abs(static_cast<int>(frame[c])));
  const float out = static_cast<float>(peak) * kMakeUp;
  return out > kCeiling * kFullScale ? kCeiling * kFullScale / out : 1.0f;
}

// The gain for the frame leaving now is the average, over the window, of a gain that is never
// above what any frame of the window needs (held for the window, let back up slowly), so it is
// never above what the frame leaving needs either: that frame is the oldest in the window.
void MixLimiter::Process(int16_t* samples, size_t frames) {
  const size_t n = static_cast<size_t>(window_);
  for (size_t f = 0; f < frames; ++f) {
    int16_t* frame = samples + f * static_cast<size_t>(channels_);
    const size_t here = static_cast<size_t>(pos_);
    required_[here] = RequiredGain(frame);
    double held = 1.0;
    for (size_t i = 0; i < n; ++i) held = std::min(held, static_cast<double>(required_[i]));
    released_ = held < released_ ? held : released_ + (held - released_) * release_;
    smoothed_[here] = released_;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += smoothed_[i];
    gain_ = static_cast<float>(std::min(sum / static_cast<double>(n), 1.0));

    // In the delay line the frame just come in takes the place of the oldest, which leaves.
    const size_t oldest = (here + 1) % n;
    int16_t* in = &delay_[here * static_cast<size_t>(channels_)];
    const int16_t* out = &delay_[oldest * static_cast<size_t>(channels_)];
    for (int c = 0; c < channels_; ++c) {
      const int16_t arriving = frame[c];
      const float v = std::round(static_cast<float>(out[c]) * kMakeUp * gain_);
      frame[c] = static_cast<int16_t>(std::clamp(v, -kFullScale, kFullScale));
      in[c] = arriving;
    }
    pos_ = static_cast<int>(oldest);
  }
}

}  // namespace dl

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

// A sample of the mix brought back to its level and given the gain, rounded to the nearest.
int16_t MixLimiter::Scaled(int16_t sample, float gain) {
  constexpr int kMakeUpInt = static_cast<int>(kMakeUp);
  static_assert(kMakeUpInt == kMakeUp, "a make-up of whole times keeps untouched sound exact");
  if (gain == 1.0f) return static_cast<int16_t>(std::clamp(sample * kMakeUpInt, -32767, 32767));
  const float v = std::clamp(static_cast<float>(sample) * kMakeUp * gain, -kFullScale, kFullScale);
  return static_cast<int16_t>(v < 0.0f ? v - 0.5f : v + 0.5f);
}

// The gain for the frame leaving now is the average, over the window, of a gain that is never
// above what any frame of the window needs (held for the window, let back up slowly), so it is
// never above what the frame leaving needs either: that frame is the oldest in the window.
void MixLimiter::Process(int16_t* samples, size_t frames) {
  const size_t n = static_cast<size_t>(window_);
  for (size_t f = 0; f < frames; ++f) {
    int16_t* frame = samples + f * static_cast<size_t>(channels_);
    const size_t here = static_cast<size_t>(pos_);
    const float required = RequiredGain(frame);
    requiredBelow_ += (required < 1.0f) - (required_[here] < 1.0f);
    required_[here] = required;
    double held = 1.0;
    if (requiredBelow_ > 0)
      for (size_t i = 0; i < n; ++i) held = std::min(held, static_cast<double>(required_[i]));
    released_ = held < released_ ? held : released_ + (held - released_) * release_;
    if (held - released_ < 1e-9) released_ = held;  // home: the window goes back to needing no work
    smoothedBelow_ += (released_ < 1.0) - (smoothed_[here] < 1.0);
    smoothed_[here] = released_;
    double sum = static_cast<double>(n);
    if (smoothedBelow_ > 0) {
      sum = 0.0;
      for (size_t i = 0; i < n; ++i) sum += smoothed_[i];
    }
    gain_ = static_cast<float>(std::min(sum / static_cast<double>(n), 1.0));

    // In the delay line the frame just come in takes the place of the oldest, which leaves.
    const size_t oldest = here + 1 == n ? 0 : here + 1;
    int16_t* in = &delay_[here * static_cast<size_t>(channels_)];
    const int16_t* out = &delay_[oldest * static_cast<size_t>(channels_)];
    for (int c = 0; c < channels_; ++c) {
      const int16_t arriving = frame[c];
      frame[c] = Scaled(out[c], gain_);
      in[c] = arriving;
    }
    pos_ = static_cast<int>(oldest);
  }
}

}  // namespace dl

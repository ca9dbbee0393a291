#pragma once
// The last stage of the sound mix. Clips reach the mixer at kHeadroom of their own level, so the
// music and a burst of shots add up inside the mixer's 16-bit sum without clipping there (the
// sum may reach 1 / kHeadroom times full scale). This stage brings the sum back to the clips'
// own level and, where that would pass kCeiling, turns it down smoothly instead of clipping it:
// the gain falls over kLookahead before a peak arrives (the sound leaves that much later) and
// recovers over kRelease after it. A single sound below the ceiling leaves as loud as it came.
//
// Runs on the audio thread, one stream; nothing is allocated after construction.
#include <array>
#include <cstddef>
#include <cstdint>

namespace dl {

class MixLimiter {
 public:
  static constexpr float kHeadroom = 0.25f;     // the clips' level in the mixer: -12 dB
  static constexpr float kCeiling = 0.89f;      // of full scale (-1 dB): the loudest the mix gets
  static constexpr double kLookahead = 0.0015;  // seconds
  static constexpr double kRelease = 0.1;       // seconds for the gain to come back 63 % of the way
  static constexpr int kMaxChannels = 8;

  MixLimiter(int sampleRate, int channels);

  // Interleaved signed 16-bit frames of `channels` samples, in place.
  void Process(int16_t* samples, size_t frames);
  // A sample as it goes into the mixer.
  static int16_t AtHeadroom(int16_t sample);

  // The gain given to the last frame out, on top of the make-up (1: not turned down).
  float gain() const { return gain_; }
  int channels() const { return channels_; }
  // How many frames late the sound leaves.
  int latencyFrames() const { return window_ - 1; }

 private:
  static constexpr int kMaxWindow = 512;  // the lookahead at 192 kHz and more

  float RequiredGain(const int16_t* frame) const;
  static int16_t Scaled(int16_t sample, float gain);

  int channels_;
  int window_;      // lookahead in frames
  double release_;  // share of the way back to the gain a frame recovers
  int pos_ = 0;
  double released_ = 1.0;  // a float would stop short of 1 (its steps are finer than a float's)
  // How many entries of each window are below 1: none, and a frame costs only its copy.
  int requiredBelow_ = 0;
  int smoothedBelow_ = 0;
  float gain_ = 1.0f;
  std::array<float, kMaxWindow> required_;   // the gain each frame in the window needs
  std::array<double, kMaxWindow> smoothed_;  // the held and released gain, averaged for the output
  std::array<int16_t, kMaxWindow * kMaxChannels> delay_{};
};

}  // namespace dl

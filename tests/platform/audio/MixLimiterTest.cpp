// The mix's last stage on buffers as the mixer hands them over: every sound at the headroom,
// summed in 16 bits, stereo at 44.1 kHz, in blocks of 1024 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/MixLimiter.h"

namespace dl {
namespace {

constexpr int kRate = 44100;
// A frame is one sample per channel, so in stereo a block spans 2048 samples.
constexpr size_t kBlock = 1024;

struct Source {
  float hz;
  float peak;     // of full scale, as the clip holds it
  double start;   // seconds
  double length;  // seconds; it starts at once, as a shot does
};

// The mixer's sum: each source at the headroom, clipped to 16 bits as SDL_mixer's sum is; or
// without `headroom`, the sources as their clips hold them.
std::vector<int16_t> Mix(const std::vector<Source>& sources, double seconds, bool headroom = true) {
  const size_t frames = static_cast<size_t>(seconds * kRate);
  std::vector<int16_t> out(frames * 2);
  for (size_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / kRate;
    int sum = 0;
    for (const Source& s : sources) {
      if (t < s.start || t >= s.start + s.length) continue;
      // The clip is rounded to 16 bits before the headroom is taken, as a stored clip would be.
      // The phase runs from t = 0, not from the source's start, so sources of equal hz add up in
      // phase.
      const auto clip = static_cast<int16_t>(std::lround(s.peak * 32767.0 * std::sin(2.0 * M_PI * s.hz * t)));
      sum += headroom ? MixLimiter::AtHeadroom(clip) : clip;
    }
    out[2 * f] = out[2 * f + 1] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
  }
  return out;
}

// The mix is taken by value, so the caller's samples stay as they were. `at` counts samples while
// Process takes frames, hence the factors of 2. The last block may be short: one second is 43
// blocks of 1024 frames and one of 68.
std::vector<int16_t> Limit(std::vector<int16_t> mix, MixLimiter& limiter) {
  for (size_t at = 0; at < mix.size(); at += kBlock * 2)
    limiter.Process(mix.data() + at, std::min(kBlock, (mix.size() - at) / 2));
  return mix;
}

// `from` and `to` are sample indexes, not frames, and `to` is cut to the buffer's end. Widening to
// int first lets -32768 count as 32768. An empty range gives 0.
int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(int(s[i])));
  return peak;
}

const int kCeiling = static_cast<int>(std::lround(MixLimiter::kCeiling * 32767.0f));

TEST(MixLimiterTest, LoudSoundsTogetherStayBelowFullScale) {
  struct Case {
    const char* what;
    std::vector<Source> sources;
  };
  const Case kCases[] = {
      {"the music and a shot", {{220, 0.77f, 0, 1}, {97, 0.92f, 0.2, 0.3}}},
      {"the music, four shots and the hurt sound",
       {{220, 0.77f, 0, 1},
        {97, 0.92f, 0.1, 0.3},
        {131, 0.92f, 0.15, 0.3},
        {173, 0.92f, 0.2, 0.3},
        {89, 0.92f, 0.25, 0.3},
        {310, 0.8f, 0.3, 0.2}}},
      {"four shots fired at the same instant",
       {{97, 0.92f, 0.1, 0.3}, {97, 0.92f, 0.1, 0.3}, {97, 0.92f, 0.1, 0.3}, {97, 0.92f, 0.1, 0.3}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new limiter, so a gain still turned down by one case cannot colour the
    // next.
    MixLimiter limiter(kRate, 2);
    const std::vector<int16_t> out = Limit(Mix(c.sources, 1.0), limiter);
    EXPECT_LE(Peak(out), kCeiling + 1);
    EXPECT_GE(Peak(out), kCeiling - 200) << "turned down only as far as the ceiling";
  }
}

TEST(MixLimiterTest, ASoundBelowTheCeilingLeavesAsLoudAsItCameAndTheGainComesBack) {
  MixLimiter limiter(kRate, 2);
  const std::vector<Source> alone = {{220, 0.6f, 0, 2}};
  const std::vector<Source> withShots = {{220, 0.6f, 0, 2}, {97, 0.92f, 0.5, 0.2}, {131, 0.92f, 0.55, 0.2}};
  const std::vector<int16_t> in = Mix(alone, 2.0, /*headroom=*/false);
  const std::vector<int16_t> out = Limit(Mix(withShots, 2.0), limiter);
  // The output trails the input by the lookahead. Two samples per frame turn that delay into an
  // index offset.
  const size_t late = static_cast<size_t>(limiter.latencyFrames()) * 2;
  // Gives the largest difference between the limited mix, shifted back by the delay, and the music
  // as its clip holds it. The cast to whole frames comes before the doubling, so the range starts
  // on a left sample.
  auto sameAsAlone = [&](double from, double to) {
    int worst = 0;
    for (size_t i = static_cast<size_t>(from * kRate) * 2; i < static_cast<size_t>(to * kRate) * 2; ++i)
      worst = std::max(worst, std::abs(out[i + late] - in[i]));
    return worst;
  };
  EXPECT_LE(sameAsAlone(0.0, 0.5), 2) << "the music alone: only the headroom's rounding";
  EXPECT_LT(Peak(out, static_cast<size_t>(0.5 * kRate) * 2, static_cast<size_t>(0.75 * kRate) * 2),
            kCeiling + 2);
  EXPECT_GT(sameAsAlone(0.75, 0.8), 1000) << "the music is turned down just after the shots";
  EXPECT_LE(sameAsAlone(1.75, 1.95), 2) << "and back up a second later";
  EXPECT_NEAR(limiter.gain(), 1.0f, 1e-4f);
}

TEST(MixLimiterTest, TheLookaheadDependsOnTheRateAndAnyChannelCountWorks) {
  MixLimiter fast(96000, 6);
  // 143 frames at 96 kHz are about 1.5 ms.
  EXPECT_EQ(fast.latencyFrames(), 143);
  std::vector<int16_t> loud(6 * 4096, 0);
  // Only the last of six channels sounds, its sign flipping each frame.
  for (size_t f = 200; f < 4096; ++f) loud[f * 6 + 5] = static_cast<int16_t>(f % 2 ? 30000 : -30000);
  fast.Process(loud.data(), 4096);
  EXPECT_LE(Peak(loud), kCeiling + 1) << "a step to a loud sound on the last channel";
  // The first loud frame is 200, so nothing may come out before frame 200 + 143 = 343, which is
  // sample 2058.
  EXPECT_EQ(Peak(loud, 0, 6 * (200 + 143)), 0);
}

}  // namespace
}  // namespace dl

/*
 * Turns a clip recipe into 16-bit PCM by adding up oscillator voices. RenderPcm sizes a float
 * buffer from Length, has RenderVoice add every frequency of every note to it, applies Echo to the
 * whole mix, and finally scales the result to the recipe's peak. Render does this at once, while
 * Lazy stores a callback that does it later at a requested rate. Music clips have a fixed length
 * and wrap their tails round to the start; other clips are made long enough for their tails.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dl {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Band-limits the jumps of square and saw waves; naive ones alias into harsh buzz at 22 kHz.
inline double PolyBlep(double t, double dt) {
  // t is the phase in [0, 1) and dt the phase step per sample; only the sample on either side of
  // the jump is changed. The correction runs from 0 up to 1 just before the jump and from -1 back
  // to 0 just after it, so a saw at phase 0 gives 0 - 1 + 1 = 0, the middle of its jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// sin(2*pi*p) for p in [0, 1); within 2e-4 of std::sin (below 16-bit hearing) at a third of
// the cost, which matters at millions of samples per start-up.
inline double FastSinTurns(double p) {
  double x = p < 0.5 ? p : p - 1.0;  // (-0.5, 0.5)
  // Folds the outer quarters back, because the polynomial is only accurate near zero: p = 0.4
  // becomes 0.1, which has the same sine.
  if (x > 0.25)
    x = 0.5 - x;
  else if (x < -0.25)
    x = -0.5 - x;
  const double r = x * kTwoPi;  // [-pi/2, pi/2]
  const double r2 = r * r;
  return r * (1.0 + r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040))));
}

// Xorshift generator with output in -1..1. A zero state would stay zero for good, which is why
// Seed never returns 0.
struct Noise {
  uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
  }
};

// Hashes the clip name and mixes in the layer and note numbers, so noise voices differ from one
// another yet repeat exactly on each render.
uint32_t Seed(const std::string& name, size_t layer, size_t note) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  h ^= static_cast<uint32_t>(layer * 7919 + note * 104729);
  return h ? h : 1u;
}

inline float EnvelopeAt(const Envelope& e, double t, double held) {
  double level;
  if (t < e.attack)
    level = t / e.attack;
  else if (t < e.attack + e.decay)
    level = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
  else
    level = e.sustain;
  if (t > held) {
    // Release from wherever the note was when it was let go.
    double atRelease = held < e.attack             ? held / e.attack
                       : held < e.attack + e.decay ? 1.0 - (1.0 - e.sustain) * (held - e.attack) / e.decay
                                                   : e.sustain;
    double r = (t - held) / e.release;
    level = r >= 1.0 ? 0.0 : atRelease * (1.0 - r);
  }
  return static_cast<float>(level);
}

// Share of the gap to the input that the filter closes per sample; 1000 Hz at a rate of 22050
// gives about 0.25.
inline float OnePoleCoeff(float cutoff, int rate) {
  return 1.0f - std::exp(static_cast<float>(-kTwoPi) * cutoff / static_cast<float>(rate));
}

// Mixes one voice of one note into the buffer.
void RenderVoice(const SynthLayer& l, const SynthNote& n, float freq, float gain, uint32_t seed, int rate,
                 int channels, bool wrap, std::vector<float>& mix) {
  const size_t frames = mix.size() / static_cast<size_t>(channels);
  if (frames == 0) return;
  const long long first = std::llround(n.start * rate);
  // The voice outlasts the held time by its release, so count covers both.
  const long long count = std::llround((n.length + l.env.release) * rate);
  const double held = n.length;
  const double total = n.length + l.env.release;
  float left = gain, right = gain;
  if (channels == 2) {
    // Constant-power panning: the centre gives both sides the plain gain, and full left gives 1.41
    // times the gain on the left and nothing on the right.
    const double angle = (static_cast<double>(l.pan) + 1.0) * std::numbers::pi / 4.0;
    left = gain * static_cast<float>(std::cos(angle)) * std::numbers::sqrt2_v<float>;
    right = gain * static_cast<float>(std::sin(angle)) * std::numbers::sqrt2_v<float>;
  }
  const bool lowpass = l.lowpassFrom > 0.0f;
  const bool lowpassSweeps = lowpass && l.lowpassTo != l.lowpassFrom;
  float lpCoeff = lowpass ? OnePoleCoeff(l.lowpassFrom, rate) : 0.0f;
  const bool highpass = l.highpass > 0.0f;
  const float hpCoeff = highpass ? OnePoleCoeff(l.highpass, rate) : 0.0f;
  // Exponential sweep as a per-sample factor: one multiply instead of an exp per sample.
  const long long sweepSamples = std::max(1LL, std::llround(held * rate));
  const double sweepStep =
      l.sweep != 1.0f ? std::exp(std::log(static_cast<double>(l.sweep)) / sweepSamples) : 1.0;
  const bool vibrato = l.vibratoDepth != 0.0f && l.vibratoRate > 0.0f;
  // Converts semitones to a natural logarithm: a depth of 12 gives ln 2, so the top of the wobble
  // doubles the pitch.
  const double vibratoScale = l.vibratoDepth / 12.0 * std::numbers::ln2;
  Noise noise{seed};
  double phase = 0.0;
  double base = freq;
  float lp = 0.0f, hpLow = 0.0f;
  const long long frameCount = static_cast<long long>(frames);
  // In a loop of 1000 frames, a note due at frame 1100 enters at frame 100, and a tail that passes
  // the end goes on from frame 0.
  long long at = wrap ? first % frameCount : first;
  const double invRate = 1.0 / rate;
  double vibratoFactor = 1.0;
  for (long long i = 0; i < count; ++i, ++at) {
    if (at >= frameCount) {
      if (!wrap) break;
      at = 0;
    }
    const double t = static_cast<double>(i) * invRate;
    // The pitch reaches freq * sweep when the held time ends and stays there through the release.
    if (i > 0 && i <= sweepSamples) base *= sweepStep;
    double f = base;
    if (vibrato) {
      // The vibrato factor is refreshed every 16 samples to save on exp calls.
      if ((i & 15) == 0) {
        double turns = l.vibratoRate * t;
        vibratoFactor = std::exp(vibratoScale * FastSinTurns(turns - std::floor(turns)));
      }
      f *= vibratoFactor;
    }
    // Half a turn per sample is the highest pitch the rate can carry, so higher ones are held
    // there. The cap also keeps the two PolyBlep windows from overlapping.
    const double dt = std::min(f / rate, 0.5);
    float s = 0.0f;
    switch (l.wave) {
      case Wave::Sine:
        s = static_cast<float>(FastSinTurns(phase));
        break;
      case Wave::Square: {
        double v = phase < l.duty ? 1.0 : -1.0;
        // A square has two jumps: up at phase 0 and down at phase duty. The second is corrected
        // through a shifted phase that is 0 where the fall happens, for instance at phase 0.25
        // when duty is 0.25.
        v += PolyBlep(phase, dt);
        double shifted = phase + (1.0 - l.duty);
        shifted -= std::floor(shifted);
        v -= PolyBlep(shifted, dt);
        s = static_cast<float>(v);
        break;
      }
      case Wave::Triangle:
        // Harmonics fall off fast enough that the plain shape barely aliases.
        s = static_cast<float>(1.0 - 4.0 * std::fabs(phase - 0.5));
        break;
      case Wave::Saw:
        s = static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, dt));
        break;
      case Wave::Noise:
        s = noise.Next();
        break;
    }
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;  // dt <= 0.5, so once is enough
    if (lowpass) {
      // A cutoff sweep is inaudibly coarse when updated every 32 samples.
      if (lowpassSweeps && (i & 31) == 0) {
        const float progress = static_cast<float>(std::min(t / total, 1.0));
        lpCoeff = OnePoleCoeff(l.lowpassFrom + (l.lowpassTo - l.lowpassFrom) * progress, rate);
      }
      lp += lpCoeff * (s - lp);
      s = lp;
    }
    if (highpass) {
      // Tracks the low part of the signal and subtracts it, which leaves the highs.
      hpLow += hpCoeff * (s - hpLow);
      s -= hpLow;
    }
    s *= EnvelopeAt(l.env, t, held);
    const size_t idx = static_cast<size_t>(at) * static_cast<size_t>(channels);
    if (channels == 2) {
      mix[idx] += s * left;
      mix[idx + 1] += s * right;
    } else {
      mix[idx] += s * gain;
    }
  }
}

// Feedback delay: echo[i] = dry[i - d] + feedback * echo[i - d].
void Echo(const ClipRecipe& r, std::vector<float>& mix) {
  const size_t ch = static_cast<size_t>(r.channels);
  const size_t frames = mix.size() / ch;
  const size_t delay = static_cast<size_t>(std::llround(r.echoDelay * r.sampleRate));
  // A delay as long as the clip or longer would have no source frame to read, so the mix stays
  // dry.
  if (delay == 0 || delay >= frames) return;
  std::vector<float> echo(mix.size(), 0.0f);
  // Music wraps around so the loop point carries the tail of the loop's end; two passes settle it.
  const int passes = r.music ? 2 : 1;
  for (int p = 0; p < passes; ++p) {
    for (size_t i = 0; i < frames; ++i) {
      // For a loop, early frames take their source from the end: with 1000 frames and a delay of
      // 100, frame 20 reads frame 920. The first pass finds no echo there yet; the second does.
      size_t from;
      if (i >= delay)
        from = i - delay;
      else if (r.music)
        from = frames + i - delay;
      else
        continue;
      for (size_t c = 0; c < ch; ++c)
        echo[i * ch + c] = mix[from * ch + c] + r.echoFeedback * echo[from * ch + c];
    }
  }
  for (size_t i = 0; i < mix.size(); ++i) mix[i] += echo[i] * r.echoMix;
}

}  // namespace

double Synth::Length(const ClipRecipe& r) {
  double seconds = r.length;
  // Music keeps its set length because its tails wrap round. For other clips the recipe's length
  // is only a minimum.
  if (!r.music) {
    for (const auto& l : r.layers)
      for (const auto& n : l.notes) seconds = std::max(seconds, n.start + n.length + l.env.release);
    // Adds the time the repeats need to fall to 1%: feedback 0.5 takes 7 repeats, so a delay of
    // 0.25 s adds 1.75 s. The feedback test also keeps log away from zero.
    if (r.echoMix > 0.0f && r.echoFeedback > 0.0f)
      seconds += r.echoDelay * std::ceil(std::log(0.01) / std::log(static_cast<double>(r.echoFeedback)));
    seconds = std::min(seconds, RecipeLimits::kMaxSeconds);
  }
  return seconds;
}

std::vector<int16_t> Synth::RenderPcm(const ClipRecipe& recipe, int rate) {
  ClipRecipe atRate;
  const ClipRecipe* rp = &recipe;
  // Copies the recipe only when the rate differs; a rate of zero or less means the recipe's own.
  if (rate > 0 && rate != recipe.sampleRate) {
    atRate = recipe;
    atRate.sampleRate = rate;
    rp = &atRate;
  }
  const ClipRecipe& r = *rp;
  const size_t frames = static_cast<size_t>(std::llround(Length(r) * r.sampleRate));
  std::vector<float> mix(frames * static_cast<size_t>(r.channels), 0.0f);

  for (size_t li = 0; li < r.layers.size(); ++li) {
    const SynthLayer& l = r.layers[li];
    for (size_t ni = 0; ni < l.notes.size(); ++ni) {
      const SynthNote& n = l.notes[ni];
      // Chords keep the loudness of a single note.
      const float g = l.gain / std::sqrt(static_cast<float>(n.freqs.size()));
      for (size_t fi = 0; fi < n.freqs.size(); ++fi)
        RenderVoice(l, n, n.freqs[fi], g, Seed(r.name, li, ni * 31 + fi), r.sampleRate, r.channels, r.music,
                    mix);
    }
  }
  if (r.echoMix > 0.0f && r.echoFeedback > 0.0f) Echo(r, mix);

  float peak = 0.0f;
  for (float s : mix) peak = std::max(peak, std::fabs(s));
  // Layer gains therefore matter only relative to each other. If the mix peaks at 2.0 and the
  // recipe asks for 0.8, the scale is 0.4 and a sample of 1.0 becomes 13107. A silent mix gets
  // scale 0 instead of a division by zero.
  const float scale = peak > 0.0f ? r.peak / peak : 0.0f;
  std::vector<int16_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    out[i] = static_cast<int16_t>(std::lrint(std::clamp(mix[i] * scale, -1.0f, 1.0f) * 32767.0f));
  return out;
}

AudioClipPtr Synth::Render(const ClipRecipe& r) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = r.name;
  clip->sampleRate = r.sampleRate;
  clip->channels = r.channels;
  clip->music = r.music;
  clip->samples = RenderPcm(r, r.sampleRate);
  return clip;
}

AudioClipPtr Synth::Lazy(ClipRecipe recipe) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = recipe.name;
  clip->sampleRate = recipe.sampleRate;
  clip->channels = recipe.channels;
  clip->music = recipe.music;
  // Gives the duration without rendering; it has to be worked out before the recipe is moved away
  // below.
  clip->length = Length(recipe);
  // The callback shares ownership, so the recipe lives as long as the callback does and copying
  // the callback does not copy the notes.
  auto shared = std::make_shared<const ClipRecipe>(std::move(recipe));
  clip->render = [shared](int rate) { return RenderPcm(*shared, rate); };
  return clip;
}

}  // namespace dl

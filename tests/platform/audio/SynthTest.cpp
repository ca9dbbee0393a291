/*
 * Checks the synthesizer by measuring the samples it renders, not by comparing them with stored
 * sound. Parse turns a short JSON recipe into a ClipRecipe, Synth::Render makes the clip, and
 * Crossings and Peak read pitch and loudness back from it. Expected counts follow from frequency
 * times seconds, with small tolerances for the edges of a window. The last test covers recipes the
 * parser must refuse.
 */
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/SynthRecipe.h"

namespace dl {
namespace {

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. A recipe
// that fails to parse is reported here, and the test goes on with whatever was filled in.
ClipRecipe Parse(const std::string& text) {
  ClipRecipe r;
  std::string error;
  EXPECT_TRUE(ParseClipRecipe(nlohmann::json::parse(text), 22050, r, &error)) << error;
  return r;
}

// Upward zero crossings of one channel between two times: frequency times seconds.
int Crossings(const AudioClip& c, double from, double to, int channel = 0) {
  const size_t a = static_cast<size_t>(from * c.sampleRate), b = static_cast<size_t>(to * c.sampleRate);
  int n = 0;
  // Starts one frame late because each step looks back at the previous frame, and stops at the
  // clip's end even when the window reaches further.
  for (size_t i = a + 1; i < b && i < c.frames(); ++i) {
    int16_t prev = c.samples[(i - 1) * c.channels + channel], cur = c.samples[i * c.channels + channel];
    // One upward crossing per cycle makes the count equal to the cycles. Pure silence counts as
    // none, since zero is not below zero.
    if (prev < 0 && cur >= 0) ++n;
  }
  return n;
}

int Peak(const AudioClip& c, int channel = 0) {
  int p = 0;
  for (size_t i = 0; i < c.frames(); ++i) p = std::max(p, std::abs(int(c.samples[i * c.channels + channel])));
  return p;
}

TEST(SynthTest, NoteNamesGivePitches) {
  // Pitches follow from A4 at 440 Hz with twelve equal steps per octave: C4 lies nine steps lower,
  // 440 times 2 to the power -9/12, or 261.626. Lower-case letters, two-digit octaves, a missing
  // octave and chords are refused.
  struct Case {
    const char* token;
    float hz;  // 0 = not a note
  } cases[] = {{"A4", 440.0f},  {"A0", 27.5f}, {"C4", 261.626f}, {"C#5", 554.365f}, {"Bb3", 233.082f},
               {"E2", 82.407f}, {"H4", 0},     {"A", 0},         {"A10", 0},        {"Ax", 0},
               {"a4", 0},       {"A4+C5", 0},  {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    float hz = 0;
    EXPECT_EQ(NoteFrequency(c.token, hz), c.hz > 0);
    if (c.hz > 0) {
      EXPECT_NEAR(hz, c.hz, 0.01f);
    }
  }
}

TEST(SynthTest, ToneHasItsPitchLengthAndPeakAndStartsAndEndsQuietly) {
  for (const char* wave : {"sine", "square", "triangle", "saw"}) {
    SCOPED_TRACE(wave);
    auto clip = Synth::Render(Parse(std::string(R"({"name":"t","peak":0.5,"layers":[{"wave":")") + wave +
                                    R"(","freq":440,"length":1.0,"env":[0.01,0.1,0.8,0.2]}]})"));
    // The 1.0 s note plus the 0.2 s release gives 1.2 s, or 26460 frames.
    EXPECT_EQ(clip->frames(), static_cast<size_t>(1.2 * 22050));
    // The window stays clear of the attack and the release; 0.8 s at 440 Hz is 352 cycles.
    EXPECT_NEAR(Crossings(*clip, 0.1, 0.9), 0.8 * 440, 3);
    // The recipe's peak of 0.5 sets the loudest sample at half of full scale, whatever the
    // waveform.
    EXPECT_NEAR(Peak(*clip), 0.5 * 32767, 2);
    EXPECT_LT(std::abs(clip->samples.front()), 200);
    EXPECT_LT(std::abs(clip->samples.back()), 200);
  }
}

TEST(SynthTest, SweepEndsAtTheRatioAndVibratoWobblesAroundThePitch) {
  auto sweep = Synth::Render(Parse(R"({"name":"s","layers":[{"freq":800,"sweep":0.25,"length":1.0}]})"));
  // The pitch falls by a constant ratio, 800 times 0.25 to the power t. The middle of the first
  // tenth of a second gives about 746 Hz, or 74.6 cycles; the last tenth averages about 214 Hz, or
  // 21.4 cycles.
  EXPECT_NEAR(Crossings(*sweep, 0.0, 0.1), 80 * std::pow(0.25, 0.05), 3);
  EXPECT_NEAR(Crossings(*sweep, 0.9, 1.0), 20 * std::pow(0.25, -0.05), 3);
  auto wobble = Synth::Render(Parse(R"({"name":"v","layers":[{"freq":400,"vibrato":[4,2],"length":1.0}]})"));
  // A swing to one side alone would move the average away from 400 cycles in the second.
  EXPECT_NEAR(Crossings(*wobble, 0.0, 1.0), 400, 10) << "vibrato must swing both ways";
}

TEST(SynthTest, SequencesFollowTheTempoAndChordsKeepTheirLoudness) {
  // 120 bpm: each beat 0.5 s; a rest leaves silence; a chord plays all its notes.
  auto c = Synth::Render(Parse(
      R"({"name":"q","layers":[{"notes":"A4 r A5+E6:2","bpm":120,"legato":1.0,"env":[0.001,0.01,1,0.001]}]})"));
  // The beats are 1 for A4, 1 for the rest and 2 for the chord, so four beats of 0.5 s make 2.0 s;
  // the 1 ms release fits in the tolerance.
  EXPECT_NEAR(c->duration(), 2.0, 0.01);
  EXPECT_NEAR(Crossings(*c, 0.05, 0.45), 0.4 * 440, 2);
  EXPECT_EQ(Crossings(*c, 0.55, 0.95), 0);
  int quiet = 0;
  // No crossings could also mean a constant offset, so the level during the rest is measured as
  // well.
  for (size_t i = static_cast<size_t>(0.55 * 22050); i < static_cast<size_t>(0.95 * 22050); ++i)
    quiet = std::max(quiet, std::abs(int(c->samples[i])));
  EXPECT_LT(quiet, 50);
  // A5 alone would cross about 792 times in 0.9 s; a higher count shows that E6 sounds with it.
  EXPECT_GT(Crossings(*c, 1.05, 1.95), 0.9 * 880);
}

TEST(SynthTest, PanMovesTheSoundBetweenChannels) {
  auto left =
      Synth::Render(Parse(R"({"name":"p","channels":2,"layers":[{"freq":300,"pan":-1,"length":0.2}]})"));
  // Stops here if the clip is not stereo, because Peak for channel 1 would otherwise read the
  // wrong samples.
  ASSERT_EQ(left->channels, 2);
  EXPECT_GT(Peak(*left, 0), 20000);
  EXPECT_LT(Peak(*left, 1), 5);
  auto mid = Synth::Render(Parse(R"({"name":"p","channels":2,"layers":[{"freq":300,"length":0.2}]})"));
  // A layer without a pan sits in the middle, equally loud on both sides.
  EXPECT_NEAR(Peak(*mid, 0), Peak(*mid, 1), 2);
}

TEST(SynthTest, MusicLoopsCarryTheirTailsOverTheLoopPoint) {
  // The last note's release runs past the loop's end and must reappear at its start,
  // or every repeat would begin with a click of silence.
  auto music = Synth::Render(Parse(
      R"({"name":"m","music":true,"bpm":60,"layers":[{"notes":"r r r A4","env":[0.01,0.1,0.8,0.5],"legato":1.0}]})"));
  EXPECT_TRUE(music->music);
  EXPECT_NEAR(music->duration(), 4.0, 1e-3);
  // The note sounds from 3 to 4 s and its 0.5 s release wraps to the start. At 440 Hz, 0.4 s holds
  // 176 cycles, and 100 leaves room for the fade.
  EXPECT_GT(Crossings(*music, 0.0, 0.4), 100);
  auto effect = Synth::Render(Parse(
      R"({"name":"e","bpm":60,"layers":[{"notes":"r r r A4","env":[0.01,0.1,0.8,0.5],"legato":1.0}]})"));
  // An effect does not loop, so the same tail lengthens it to 4.5 s and its first beats stay
  // silent.
  EXPECT_NEAR(effect->duration(), 4.5, 1e-3);
  EXPECT_EQ(Crossings(*effect, 0.0, 0.4), 0);
}

TEST(SynthTest, SameRecipeSameSamplesNoiseIncluded) {
  const char* text = R"({"name":"n","layers":[{"wave":"noise","lowpass":[4000,300],"length":0.3},
                                              {"wave":"saw","freq":90,"length":0.3}]})";
  auto a = Synth::Render(Parse(text)), b = Synth::Render(Parse(text));
  EXPECT_EQ(a->samples, b->samples);
  // Two silent clips would also be equal, so the sound itself is checked too.
  EXPECT_GT(Peak(*a), 1000);
}

TEST(SynthTest, EchoRepeatsTheSoundLater) {
  auto dry = Synth::Render(Parse(R"({"name":"d","layers":[{"freq":500,"length":0.05}]})"));
  auto wet =
      Synth::Render(Parse(R"({"name":"d","echo":[0.3,0.5,0.5],"layers":[{"freq":500,"length":0.05}]})"));
  EXPECT_GT(wet->duration(), dry->duration() + 0.3);
  // The repeat starts 0.3 s after the original; its 0.05 s burst at 500 Hz holds 25 cycles.
  EXPECT_NEAR(Crossings(*wet, 0.3, 0.36), 0.05 * 500, 4);
}

TEST(SynthTest, FaultyRecipesAreRefusedWithTheirName) {
  // Each recipe carries one fault, and the message must begin with the clip's name so it can be
  // found in a large data file. Case "g" adds its 5 s start to a 59 s length, making 64 s.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"name":"a","layers":[{"wave":"piano"}]})", "a: unknown wave"},
      {R"({"name":"b","layers":[{"notes":"C4 Q9"}]})", "b: bad note \"Q9\""},
      {R"({"name":"c","layers":[{"notes":"C4:0"}]})", "c: bad length"},
      {R"({"name":"d","layers":[{"env":[1,2]}]})", "d: \"env\" must be"},
      {R"({"name":"e","layers":[]})", "e: no \"layers\""},
      {R"({"name":"f","music":true,"layers":[{"freq":300}]})", "f: a music clip needs"},
      {R"({"name":"g","layers":[{"freq":300,"length":59,"start":5}]})", "g: longer than a minute"},
      {R"({"name":"h","layers":[{"freq":-3}]})", "h: \"freq\" is outside"},
      {R"({"name":"i","channels":6,"layers":[{"freq":300}]})", "i: \"channels\" is outside"},
      {R"({"name":"j","layers":[{"notes":"C4","repeat":100000}]})", "j: \"repeat\" is outside"},
      {R"({"layers":[{"freq":300}]})", "(unnamed): a clip has no \"name\""},
      {R"({"name":"k","echo":[0.1,1.5,0.5],"layers":[{"freq":300}]})", "k: \"echo\" is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClipRecipe r;
    std::string error;
    EXPECT_FALSE(ParseClipRecipe(nlohmann::json::parse(c.text), 22050, r, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace dl

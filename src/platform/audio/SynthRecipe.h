#pragma once
// Recipes the synthesizer turns into clips: layers of tones, chords and noise with envelopes,
// pitch sweeps, vibrato and simple filters, as one-shot sounds or note sequences.
//
// JSON form (data/sounds.json):
//   {"sampleRate": 22050,
//    "clips": [{"name": "Shot", "music": false, "channels": 1, "peak": 0.9,
//               "echo": [delay s, feedback, mix], "length": loop seconds (music),
//               "bpm": 120 (default for sequences),
//               "layers": [{"wave": "sine|square|triangle|saw|noise", "gain": 1, "pan": 0,
//                           "env": [attack, decay, sustain, release], "duty": 0.5,
//                           "sweep": end/start pitch ratio per note, "vibrato": [Hz, semitones],
//                           "lowpass": Hz or [from, to], "highpass": Hz,
//                           one-shot: "freq": Hz or "note": "A4", "start": s, "length": s,
//                                     "repeat": n, "every": s
//                           sequence: "notes": "A3:2 C4+E4 r:0.5 x | ...", "bpm", "legato",
//                                     "repeat": n, "start": s}]}]}
// A note token is a pitch (C4, F#3, Bb2), a chord (C4+E4+G4), "r" (rest) or "x" (a hit at the
// layer's "freq", for noise drums), with ":beats" (default 1). "|" marks bars and is ignored.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dl {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.05f;
};

struct SynthNote {
  double start = 0.0;        // seconds
  double length = 0.1;       // seconds held before the release
  std::vector<float> freqs;  // several = a chord
};

struct SynthLayer {
  Wave wave = Wave::Sine;
  float gain = 1.0f;
  float pan = 0.0f;  // -1 left .. 1 right (stereo clips)
  float duty = 0.5f;
  Envelope env;
  float sweep = 1.0f;
  float vibratoRate = 0.0f, vibratoDepth = 0.0f;
  float lowpassFrom = 0.0f, lowpassTo = 0.0f;  // 0 = off
  float highpass = 0.0f;
  std::vector<SynthNote> notes;
};

struct ClipRecipe {
  std::string name;
  bool music = false;
  int sampleRate = 22050;
  int channels = 1;
  float peak = 0.8f;
  double length = 0.0;  // loop length of music; effects end when their last sound does
  float echoDelay = 0.0f, echoFeedback = 0.0f, echoMix = 0.0f;
  std::vector<SynthLayer> layers;
};

struct RecipeLimits {
  static constexpr double kMaxSeconds = 60.0;
  static constexpr size_t kMaxNotes = 20000;
};

// Reads one clip recipe; on a fault returns false with *error saying where.
bool ParseClipRecipe(const nlohmann::json& j, int defaultSampleRate, ClipRecipe& out, std::string* error);

// "A4" -> 440. False for anything that is not a pitch.
bool NoteFrequency(std::string_view token, float& hz);

}  // namespace dl

/*
 * Checks JSON clip descriptions and converts them to ClipRecipe values, with times in seconds and
 * pitches in hertz. ParseClipRecipe reads the clip's own fields and calls ParseLayer for each
 * layer, which either expands a note text through ParseSequence or lays out repeats of one pitch.
 * The helpers report faults by throwing, and ParseClipRecipe turns any such exception into a false
 * result with a message. Range limits are enforced here, and the synthesizer relies on several of
 * them, such as non-zero attack and release times.
 */
#include "platform/audio/SynthRecipe.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace dl {
namespace {

// Thrown by the helpers without saying which clip is at fault; ParseClipRecipe puts the clip's
// name in front.
struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

float Number(const nlohmann::json& j, const char* key, float def, float lo, float hi) {
  auto it = j.find(key);
  // The default is returned without a range check, so callers must pass one that fits.
  if (it == j.end()) return def;
  if (!it->is_number()) throw RecipeError(std::string("\"") + key + "\" is not a number");
  double v = it->get<double>();
  // Written as a negated "inside" test so that NaN is refused too.
  if (!(v >= lo && v <= hi))
    throw RecipeError(std::string("\"") + key + "\" is outside " + std::to_string(lo) + ".." +
                      std::to_string(hi));
  return static_cast<float>(v);
}

int Integer(const nlohmann::json& j, const char* key, int def, int lo, int hi) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  // A value written with a fraction, such as 2.0, is refused as well.
  if (!it->is_number_integer()) throw RecipeError(std::string("\"") + key + "\" is not a whole number");
  long long v = it->get<long long>();
  if (v < lo || v > hi)
    throw RecipeError(std::string("\"") + key + "\" is outside " + std::to_string(lo) + ".." +
                      std::to_string(hi));
  return static_cast<int>(v);
}

// A number or a [from, to] pair.
void Range(const nlohmann::json& j, const char* key, float lo, float hi, float& from, float& to) {
  auto it = j.find(key);
  // Without the key both outputs keep their values, which for "lowpass" means 0, the filter being
  // off.
  if (it == j.end()) return;
  auto check = [&](const nlohmann::json& v) {
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi))
      throw RecipeError(std::string("\"") + key + "\" must be a number in " + std::to_string(lo) + ".." +
                        std::to_string(hi) + " or a pair of them");
    return v.get<float>();
  };
  if (it->is_array() && it->size() == 2) {
    from = check((*it)[0]);
    to = check((*it)[1]);
  } else {
    // One number sets both ends, so nothing sweeps. An array of any size but two also lands here
    // and is refused by check.
    from = to = check(*it);
  }
}

Wave ParseWave(const nlohmann::json& j) {
  auto it = j.find("wave");
  if (it == j.end()) return Wave::Sine;
  static const std::pair<const char*, Wave> kNames[] = {{"sine", Wave::Sine},
                                                        {"square", Wave::Square},
                                                        {"triangle", Wave::Triangle},
                                                        {"saw", Wave::Saw},
                                                        {"noise", Wave::Noise}};
  // A value that is not a string skips the table and ends in the same error as an unknown name.
  if (it->is_string())
    for (const auto& [n, w] : kNames)
      if (*it == n) return w;
  throw RecipeError("unknown wave " + it->dump());
}

Envelope ParseEnvelope(const nlohmann::json& j) {
  Envelope e;
  auto it = j.find("env");
  if (it == j.end()) return e;
  if (!it->is_array() || it->size() != 4)
    throw RecipeError("\"env\" must be [attack, decay, sustain, release]");
  float v[4];
  for (int i = 0; i < 4; ++i) {
    const auto& x = (*it)[static_cast<size_t>(i)];
    // Entry 2 is the sustain level, limited to 1; the other three are times of up to 10 seconds.
    if (!x.is_number() || !(x.get<double>() >= 0.0 && x.get<double>() <= (i == 2 ? 1.0 : 10.0)))
      throw RecipeError("\"env\" entry " + std::to_string(i) + " is out of range");
    v[i] = x.get<float>();
  }
  // A zero attack or release clicks; a millisecond is inaudible as a ramp.
  e.attack = std::max(v[0], 0.001f);
  e.decay = v[1];
  e.sustain = v[2];
  e.release = std::max(v[3], 0.001f);
  return e;
}

float LayerPitch(const nlohmann::json& j) {
  // "note" wins over "freq" when both are given, and a bad note is an error rather than a reason
  // to fall back.
  if (auto it = j.find("note"); it != j.end()) {
    float hz = 0;
    if (!it->is_string() || !NoteFrequency(it->get<std::string>(), hz))
      throw RecipeError("bad \"note\" " + it->dump());
    return hz;
  }
  return Number(j, "freq", 440.0f, 1.0f, 20000.0f);
}

// Sequence text -> notes, each beat lasting `beat` seconds.
double ParseSequence(const std::string& text, double beat, double legato, double start, float hitFreq,
                     std::vector<SynthNote>& out) {
  // Returns the time at which the text's last beat ends, so the caller can start the next repeat
  // there.
  double t = start;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t' || text[i] == '|')) ++i;
    if (i >= text.size()) break;
    size_t end = text.find_first_of(" \n\t|", i);
    if (end == std::string::npos) end = text.size();
    std::string token = text.substr(i, end - i);
    i = end;

    double beats = 1.0;
    if (size_t colon = token.find(':'); colon != std::string::npos) {
      const char* b = token.data() + colon + 1;
      const char* e = token.data() + token.size();
      auto [p, ec] = std::from_chars(b, e, beats);
      // Text after the number is refused through p != e, so "C4:2x" fails, as do zero, negative
      // and over-long lengths.
      if (ec != std::errc() || p != e || !(beats > 0.0) || beats > 64.0)
        throw RecipeError("bad length in note \"" + token + "\"");
      token.resize(colon);
    }
    SynthNote note;
    note.start = t;
    // Legato shortens the sound but not the step to the next note: at 120 bpm a beat is 0.5 s, so
    // "A3:2" with legato 0.9 is held for 0.9 s and the next token starts 1.0 s later.
    note.length = beats * beat * legato;
    if (token == "r") {
      // rest
    } else if (token == "x") {
      note.freqs.push_back(hitFreq);
    } else {
      size_t from = 0;
      // The bound includes token.size() so that "C4+" still yields an empty last pitch, which
      // NoteFrequency rejects.
      while (from <= token.size()) {
        size_t plus = token.find('+', from);
        std::string pitch = token.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        float hz = 0;
        if (!NoteFrequency(pitch, hz)) throw RecipeError("bad note \"" + pitch + "\"");
        note.freqs.push_back(hz);
        if (plus == std::string::npos) break;
        from = plus + 1;
      }
    }
    // A rest has no frequencies and is not stored, but time still moves on below.
    if (!note.freqs.empty()) out.push_back(std::move(note));
    // Checked after each token, because out keeps growing across repeats and up to 1000 are
    // allowed.
    if (out.size() > RecipeLimits::kMaxNotes) throw RecipeError("too many notes");
    t += beats * beat;
  }
  return t;
}

SynthLayer ParseLayer(const nlohmann::json& j, double clipBpm, double& sequenceEnd) {
  if (!j.is_object()) throw RecipeError("a layer is not an object");
  SynthLayer l;
  l.wave = ParseWave(j);
  l.gain = Number(j, "gain", 1.0f, 0.0f, 4.0f);
  l.pan = Number(j, "pan", 0.0f, -1.0f, 1.0f);
  l.duty = Number(j, "duty", 0.5f, 0.05f, 0.95f);
  l.env = ParseEnvelope(j);
  l.sweep = Number(j, "sweep", 1.0f, 0.01f, 100.0f);
  if (auto it = j.find("vibrato"); it != j.end()) {
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
      throw RecipeError("\"vibrato\" must be [rate Hz, depth semitones]");
    l.vibratoRate = (*it)[0].get<float>();
    l.vibratoDepth = (*it)[1].get<float>();
    if (l.vibratoRate < 0 || l.vibratoRate > 100 || std::fabs(l.vibratoDepth) > 24)
      throw RecipeError("\"vibrato\" is out of range");
  }
  Range(j, "lowpass", 10.0f, 20000.0f, l.lowpassFrom, l.lowpassTo);
  l.highpass = Number(j, "highpass", 0.0f, 0.0f, 20000.0f);
  const int repeat = Integer(j, "repeat", 1, 1, 1000);
  const double start = Number(j, "start", 0.0f, 0.0f, RecipeLimits::kMaxSeconds);

  if (auto it = j.find("notes"); it != j.end()) {
    if (!it->is_string()) throw RecipeError("\"notes\" is not text");
    // The layer's own tempo overrides the clip's.
    const double bpm = Number(j, "bpm", static_cast<float>(clipBpm), 20.0f, 400.0f);
    const double legato = Number(j, "legato", 0.9f, 0.05f, 1.0f);
    const float hit = Number(j, "freq", 440.0f, 1.0f, 20000.0f);
    double t = start;
    for (int r = 0; r < repeat; ++r)
      t = ParseSequence(it->get<std::string>(), 60.0 / bpm, legato, t, hit, l.notes);
    // Includes trailing rests, so a pause at the end of the text counts towards a music clip's
    // loop length.
    sequenceEnd = t;
  } else {
    const float freq = LayerPitch(j);
    const double length = Number(j, "length", 0.1f, 0.001f, RecipeLimits::kMaxSeconds);
    // By default repeats follow each other directly. With start 0, every 0.25 and repeat 3, notes
    // begin at 0, 0.25 and 0.5 s.
    const double every = Number(j, "every", static_cast<float>(length), 0.001f, RecipeLimits::kMaxSeconds);
    for (int r = 0; r < repeat; ++r) l.notes.push_back(SynthNote{start + r * every, length, {freq}});
    // Layers without note text do not help set the loop length, so a music clip made only of these
    // needs its own "length".
    sequenceEnd = 0.0;
  }
  return l;
}

}  // namespace

bool NoteFrequency(std::string_view token, float& hz) {
  // Semitones above C in the same octave, indexed by letter from A.
  static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // A letter and an octave digit are the least a pitch needs; this also makes reading token[1]
  // valid below.
  if (token.size() < 2) return false;
  char letter = token[0];
  if (letter < 'A' || letter > 'G') return false;
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  if (token[i] == '#') {
    ++semi;
    ++i;
  } else if (token[i] == 'b') {
    --semi;
    ++i;
  }
  int octave = 0;
  auto [p, ec] = std::from_chars(token.data() + i, token.data() + token.size(), octave);
  // The whole rest of the token must be the octave. from_chars accepts a minus sign, hence the
  // test for negative values.
  if (ec != std::errc() || p != token.data() + token.size() || octave < 0 || octave > 9) return false;
  // A4 gives 12 * 5 + 9 = 69 and so 440 Hz. Cb4 gives 60 - 1 = 59, the same as B3, so crossing an
  // octave needs no special case.
  const int midi = 12 * (octave + 1) + semi;
  hz = 440.0f * std::pow(2.0f, (static_cast<float>(midi) - 69.0f) / 12.0f);
  return true;
}

bool ParseClipRecipe(const nlohmann::json& j, int defaultSampleRate, ClipRecipe& out, std::string* error) {
  try {
    if (!j.is_object()) throw RecipeError("a clip is not an object");
    auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
      throw RecipeError("a clip has no \"name\"");
    // Filled in locally and moved to out only at the end, so a fault leaves the caller's recipe
    // untouched.
    ClipRecipe r;
    r.name = name->get<std::string>();
    if (auto m = j.find("music"); m != j.end()) {
      if (!m->is_boolean()) throw RecipeError("\"music\" is not true/false");
      r.music = m->get<bool>();
    }
    r.sampleRate = Integer(j, "sampleRate", defaultSampleRate, 8000, 96000);
    r.channels = Integer(j, "channels", 1, 1, 2);
    r.peak = Number(j, "peak", 0.8f, 0.01f, 1.0f);
    if (auto e = j.find("echo"); e != j.end()) {
      if (!e->is_array() || e->size() != 3 || !(*e)[0].is_number() || !(*e)[1].is_number() ||
          !(*e)[2].is_number())
        throw RecipeError("\"echo\" must be [delay s, feedback, mix]");
      r.echoDelay = (*e)[0].get<float>();
      r.echoFeedback = (*e)[1].get<float>();
      r.echoMix = (*e)[2].get<float>();
      // Feedback has to stay below 1 for the repeats to die away; Length also divides by its
      // logarithm.
      if (!(r.echoDelay > 0.001f && r.echoDelay <= 2.0f) ||
          !(r.echoFeedback >= 0 && r.echoFeedback < 0.95f) || !(r.echoMix >= 0 && r.echoMix <= 1.0f))
        throw RecipeError("\"echo\" is out of range");
    }
    const double bpm = Number(j, "bpm", 120.0f, 20.0f, 400.0f);
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) throw RecipeError("no \"layers\"");
    double sequenceEnd = 0.0;
    size_t notes = 0;
    for (const auto& lj : *layers) {
      double end = 0.0;
      r.layers.push_back(ParseLayer(lj, bpm, end));
      sequenceEnd = std::max(sequenceEnd, end);
      notes += r.layers.back().notes.size();
      // ParseSequence limits a single layer only; this limits the sum over all layers.
      if (notes > RecipeLimits::kMaxNotes) throw RecipeError("too many notes");
    }
    r.length = Number(j, "length", 0.0f, 0.0f, RecipeLimits::kMaxSeconds);
    // A loop without a length lasts as long as its longest note sequence: layers ending at 4 s and
    // 8 s give 8 s.
    if (r.music && r.length == 0.0) r.length = sequenceEnd;
    if (r.music && !(r.length > 0.0)) throw RecipeError("a music clip needs a \"length\" or note sequences");
    // Looks at held time only; release tails may pass the limit, and Synth::Length caps the clip.
    for (const auto& l : r.layers)
      for (const auto& n : l.notes)
        if (n.start + n.length > RecipeLimits::kMaxSeconds) throw RecipeError("longer than a minute");
    out = std::move(r);
    return true;
  } catch (const std::exception& e) {
    if (error) {
      // Checks everything again because the fault may be in the name itself or in j not being an
      // object; indexing a const object needs the key to exist.
      std::string where = j.is_object() && j.contains("name") && j["name"].is_string()
                              ? j["name"].get<std::string>()
                              : std::string("(unnamed)");
      *error = where + ": " + e.what();
    }
    return false;
  }
}

}  // namespace dl

/*
 * Builds a name-to-clip map from a JSON document of clip recipes. LoadFile reads and parses the
 * file, then hands the document to FromJson, which stores a lazy clip for each usable entry, so no
 * samples are computed here. An unreadable or unparsable file gives an empty bank, while a bad
 * entry costs only itself.
 */
#include "platform/audio/SoundBank.h"

#include "platform/audio/Synth.h"
#include "platform/engine/Content.h"
#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/StoredJson.h"

namespace dl {

std::filesystem::path SoundBank::DefaultPath() {
  return ContentPath("sounds.json");
}

SoundBank SoundBank::LoadFile(const std::filesystem::path& path) {
  std::string text, error;
  if (AtomicFile::Read(path, text, 4u << 20, &error) != ReadStatus::Ok) {
    Log::Write("sounds: cannot read " + path.string() + (error.empty() ? "" : " (" + error + ")") +
               "; the game runs without sounds");
    return {};
  }
  try {
    return FromJson(StoredJson::Parse(text));
  } catch (const std::exception& e) {
    Log::Write("sounds: " + path.string() + " is not valid JSON (" + e.what() +
               "); the game runs without sounds");
    return {};
  }
}

SoundBank SoundBank::FromJson(const nlohmann::json& doc) {
  SoundBank bank;
  int rate = 22050;
  if (doc.is_object()) {
    // A rate that is not a whole number in 8000..96000 is ignored without a log line, and 22050
    // stays. It is only a default, since a clip may name its own.
    if (auto r = doc.find("sampleRate");
        r != doc.end() && r->is_number_integer() && r->get<int>() >= 8000 && r->get<int>() <= 96000)
      rate = r->get<int>();
  }
  auto clips = doc.is_object() ? doc.find("clips") : doc.end();
  if (!doc.is_object() || clips == doc.end() || !clips->is_array()) {
    Log::Write("sounds: no \"clips\" list; the game runs without sounds");
    return bank;
  }
  for (const auto& cj : *clips) {
    ClipRecipe recipe;
    std::string error;
    if (!ParseClipRecipe(cj, rate, recipe, &error)) {
      Log::Write("sounds: " + error + "; clip left out");
      continue;
    }
    // Tested after parsing, so a faulty first entry does not block a later good one of the same
    // name.
    if (bank.clips_.count(recipe.name)) {
      Log::Write("sounds: " + recipe.name + " is defined twice; the first one is kept");
      continue;
    }
    // Copied out first, because the recipe is moved away in the same call that needs the name.
    std::string name = recipe.name;
    // Rendered when first asked for (at the device's rate), never in a run without sound.
    bank.clips_.emplace(std::move(name), Synth::Lazy(std::move(recipe)));
  }
  return bank;
}

AudioClipPtr SoundBank::Get(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

}  // namespace dl

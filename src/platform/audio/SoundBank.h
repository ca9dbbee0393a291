#pragma once
// The game's sounds, made from the recipes in data/sounds.json as lazy clips: each one is
// synthesized when first asked for its samples (see AudioClip), not at start-up.
// A recipe with a fault is logged and left out; whoever asks for it gets an empty clip
// reference, which every player of clips skips.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"

namespace dl {

class SoundBank {
 public:
  static std::filesystem::path DefaultPath();  // <data>/sounds.json

  // Both log every fault ("sounds: ...") and keep the clips that rendered.
  static SoundBank LoadFile(const std::filesystem::path& path);
  static SoundBank FromJson(const nlohmann::json& doc);

  AudioClipPtr Get(std::string_view name) const;
  const std::map<std::string, AudioClipPtr, std::less<>>& clips() const { return clips_; }
  size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

}  // namespace dl

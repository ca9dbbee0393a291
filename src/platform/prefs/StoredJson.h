#pragma once
// Loading one JSON object file that the game itself wrote (stored preferences, settings).
// A file that is unreadable, not JSON, nested deeper than our files ever are, or not an object
// is moved aside (never deleted) and reported, and the caller starts from empty/defaults.
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dl {

struct StoredObject {
  enum class Status { Missing, Loaded, Bad };
  Status status = Status::Missing;
  nlohmann::json object = nlohmann::json::object();
  // A bad file that could not be moved aside: saving would overwrite it, so the caller must not.
  bool mustNotOverwrite = false;
};

class StoredJson {
 public:
  static constexpr size_t kMaxBytes = 16u << 20;
  // Our files are one flat object; anything nested deeper than this was not written by us.
  static constexpr int kMaxDepth = 16;

  // `what` names the store in log lines ("prefs", "settings"); `fallback` says what the game
  // starts with instead ("empty preferences").
  // `clampHugeNumbers`: a number too large for a double (1e400) reads as the largest double of
  // its sign instead of failing the whole file, so the caller can correct that value alone.
  static StoredObject Load(const std::filesystem::path& path, std::string_view what,
                           std::string_view fallback, bool clampHugeNumbers = false);

  // Parses text with the depth cap; throws nlohmann::json::exception or std::runtime_error.
  static nlohmann::json Parse(std::string_view text);

  // The text with every number literal outside strings that overflows a double replaced by
  // the largest double of its sign.
  static std::string ClampHugeNumbers(std::string_view text);
};

}  // namespace dl

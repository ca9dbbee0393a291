#pragma once
// The stored-preferences store: strings and 32-bit integers by case-sensitive key.
//
// One process-wide store (Prefs::Get()) serves the game. It starts in memory; Open() binds it
// to one JSON file (by default DataPaths::DataDir()/prefs.json) and loads it. Setters only mark
// the store dirty; Flush() writes it atomically, and PrefsSystem calls Flush() once per frame
// and when the engine shuts down, so a burst of writes in one frame costs one save.
//
// A key holds one value of one type: GetInt on a string key (or GetString on an int key) gives
// the default, like a lookup of an absent key. Entries of the file that are neither strings
// nor 32-bit integers are invisible to the getters (GetNonTextAsJson shows them) and kept in the
// file untouched until the game writes the same key.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace dl {

class Prefs {
 public:
  enum class OpenResult {
    New,        // no file yet (first launch)
    Loaded,     // file read
    Recovered,  // the file was corrupted or unreadable: moved aside, started empty
  };

  Prefs() = default;  // in memory, empty
  ~Prefs() = default;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  static Prefs& Get();
  static std::filesystem::path DefaultPath();  // DataPaths::DataDir() / "prefs.json"

  // Replaces the contents with the file's; pending changes of the previous binding are
  // flushed first. Also removes temp files left by a writer that was killed.
  OpenResult Open(const std::filesystem::path& path);
  OpenResult Open() { return Open(DefaultPath()); }
  // In-memory mode (tests): drops the file binding and every value; nothing is ever written.
  void OpenInMemory();
  bool inMemory() const { return path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetString(std::string_view key, std::string_view value);
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  void SetInt(std::string_view key, int32_t value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // What the store holds under `key` when it is not text, as JSON: an integer's digits, or any
  // other value kept from the file (an object, an array, a fraction...) as it stands. Empty for a
  // text entry or an absent key. For readers that expected text and want to see what came instead.
  std::string GetNonTextAsJson(std::string_view key) const;

  // Copies the text under `key` into a file of its own beside the store
  // ("prefs.json.<key>.corrupt-<stamp>"), so that a value the game cannot use survives the save
  // that replaces it. A value that is not text is copied as its JSON. Returns that file; empty,
  // with *error set, in memory mode or on failure.
  std::filesystem::path KeepAside(std::string_view key, std::string* error = nullptr) const;

  bool dirty() const { return dirty_; }
  // Writes pending changes. True when nothing is left pending (always in memory mode); false
  // when the save failed (logged once per run of failures; the next Flush retries) or when the
  // bound file is a bad one that could not be moved aside.
  bool Flush();
  // Why the last save failed; empty while saves succeed.
  const std::string& lastError() const { return lastError_; }
  bool failing() const { return !lastError_.empty(); }

  // The file's text for the current contents (what Flush writes).
  std::string ToJson() const;

 private:
  using Value = std::variant<int32_t, std::string>;
  void Load(const nlohmann::json& doc);

  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, nlohmann::json, std::less<>> foreign_;  // kept, never shown to the game
  std::filesystem::path path_;
  bool dirty_ = false;
  bool writable_ = true;
  bool failing_ = false;
  std::string lastError_;
};

}  // namespace dl

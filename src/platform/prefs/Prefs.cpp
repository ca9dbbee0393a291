/*
 * Keeps preferences in two maps and saves them as one JSON object. Loading sorts each entry of the
 * file into values_, which the getters read, or foreign_, which is only carried along for the next
 * save. A key is in at most one of the two, and the setters keep it so. Changes raise dirty_, and
 * Flush is the one place that writes the file, so a change not flushed before the process ends is
 * lost.
 */
#include "platform/prefs/Prefs.h"

#include <limits>

#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/DataPaths.h"
#include "platform/prefs/StoredJson.h"

namespace dl {

Prefs& Prefs::Get() {
  static Prefs instance;
  return instance;
}

std::filesystem::path Prefs::DefaultPath() {
  return DataPaths::DataDir() / "prefs.json";
}

Prefs::OpenResult Prefs::Open(const std::filesystem::path& path) {
  // Has to come before path_ and the maps change, since Flush writes the current contents to the
  // current path.
  if (dirty_) Flush();
  values_.clear();
  foreign_.clear();
  path_ = path;
  dirty_ = false;
  writable_ = true;
  failing_ = false;
  if (int n = AtomicFile::RemoveStaleTemps(path))
    Log::Write("prefs: removed " + std::to_string(n) + " unfinished save(s) beside " + path.string());
  StoredObject stored = StoredJson::Load(path, "prefs", "empty preferences");
  switch (stored.status) {
    case StoredObject::Status::Missing:
      return OpenResult::New;
    case StoredObject::Status::Loaded:
      Load(stored.object);
      return OpenResult::Loaded;
    case StoredObject::Status::Bad:
      // When the bad file is still in place, the store works in memory but Flush refuses to write
      // over it until another Open or OpenInMemory resets the flag.
      writable_ = !stored.mustNotOverwrite;
      return OpenResult::Recovered;
  }
  return OpenResult::New;
}

void Prefs::Load(const nlohmann::json& doc) {
  std::string ignored;
  int ignoredCount = 0;
  for (const auto& [key, v] : doc.items()) {
    if (v.is_string()) {
      values_[key] = v.get<std::string>();
      continue;
    }
    if (v.is_number_integer()) {
      // get<>() does not range-check; a value beyond 32 bits is not one of ours.
      if (v.is_number_unsigned()) {
        // Compared as unsigned 64-bit before narrowing: 2147483647 is stored as an int, while
        // 2147483648 falls through to foreign_ and keeps its full value.
        if (v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
          values_[key] = static_cast<int32_t>(v.get<uint64_t>());
          continue;
        }
      } else {
        int64_t i = v.get<int64_t>();
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
          values_[key] = static_cast<int32_t>(i);
          continue;
        }
      }
    }
    foreign_[key] = v;
    // Only the first five keys are named: with seven such entries the log shows five names, then
    // ", ..." and the count 7.
    if (ignoredCount++ < 5) ignored += (ignored.empty() ? "\"" : ", \"") + key + "\"";
  }
  if (ignoredCount > 0)
    Log::Write("prefs: ignored " + std::to_string(ignoredCount) +
               " entries that are neither text nor a 32-bit integer in " + path_.string() + " (" + ignored +
               (ignoredCount > 5 ? ", ..." : "") +
               "); they stay in the file until the game writes the same key");
}

void Prefs::OpenInMemory() {
  values_.clear();
  foreign_.clear();
  path_.clear();
  dirty_ = false;
  writable_ = true;
  failing_ = false;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(defaultValue);
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (const auto* i = std::get_if<int32_t>(&it->second)) return *i;
  return defaultValue;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Writing the value already held leaves the store clean and costs no save. An integer under
    // this key gives a null pointer here, so the text replaces it and the key changes type.
    if (const auto* s = std::get_if<std::string>(&it->second); s && *s == value) return;
    it->second = std::string(value);
  } else {
    values_.emplace(std::string(key), std::string(value));
    // Only a key new to values_ can have a foreign entry, so this branch alone needs to drop it.
    if (auto f = foreign_.find(key); f != foreign_.end()) foreign_.erase(f);
  }
  dirty_ = true;
}

void Prefs::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* i = std::get_if<int32_t>(&it->second); i && *i == value) return;
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
    if (auto f = foreign_.find(key); f != foreign_.end()) foreign_.erase(f);
  }
  dirty_ = true;
}

std::filesystem::path Prefs::KeepAside(std::string_view key, std::string* error) const {
  if (inMemory()) {
    if (error) *error = "the preferences are kept in memory only";
    return {};
  }
  std::string text = GetString(key);
  // Empty text here means the key is absent, holds empty text or holds something else; only the
  // last gives JSON, such as "42" for the integer 42.
  if (text.empty()) text = GetNonTextAsJson(key);
  const std::filesystem::path beside =
      path_.parent_path() / (path_.filename().string() + "." + std::string(key));
  return AtomicFile::WriteAside(beside, text, error);
}

std::string Prefs::GetNonTextAsJson(std::string_view key) const {
  if (auto it = values_.find(key); it != values_.end()) {
    if (const auto* i = std::get_if<int32_t>(&it->second)) return std::to_string(*i);
    return {};
  }
  if (auto f = foreign_.find(key); f != foreign_.end())
    return f->second.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return {};
}

bool Prefs::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // A key held only in foreign_ also ends here: its entry stays in the file, whereas DeleteAll
  // drops those too.
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty() && foreign_.empty()) return;
  values_.clear();
  foreign_.clear();
  dirty_ = true;
}

std::string Prefs::ToJson() const {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, v] : foreign_) doc[key] = v;
  for (const auto& [key, v] : values_) {
    nlohmann::json& slot = doc[key];  // clang 14 cannot capture a structured binding
    std::visit([&slot](const auto& x) { slot = x; }, v);
  }
  // Text from the player (names) may be broken UTF-8; dump() would throw on it.
  return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool Prefs::Flush() {
  // Memory mode has nothing to write, so clearing the flag makes the next line report success.
  if (inMemory()) dirty_ = false;
  if (!dirty_) return true;
  if (!writable_) {
    lastError_ = "the unreadable file there could not be moved aside";
    return false;
  }
  FileResult r = AtomicFile::Write(path_, ToJson());
  if (!r) {
    lastError_ = r.error;
    // Only the first failure of a run is logged, because this may be called every frame. dirty_
    // stays set, which is what makes the next call try again.
    if (!failing_) Log::Write("prefs: could not save " + path_.string() + " (" + r.error + "); will retry");
    failing_ = true;
    return false;
  }
  if (failing_) Log::Write("prefs: saved " + path_.string() + " again");
  failing_ = false;
  lastError_.clear();
  dirty_ = false;
  return true;
}

}  // namespace dl

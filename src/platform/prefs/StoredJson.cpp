#include "platform/prefs/StoredJson.h"

#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"

namespace dl {

nlohmann::json StoredJson::Parse(std::string_view text) {
  // dump() and copies recurse, so an absurdly deep document must never be kept.
  auto cap = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start ||
         event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxDepth)
      throw std::runtime_error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return true;
  };
  return nlohmann::json::parse(text.begin(), text.end(), cap);
}

StoredObject StoredJson::Load(const std::filesystem::path& path, std::string_view what,
                              std::string_view fallback) {
  StoredObject result;
  std::string text, error;
  ReadStatus rs = AtomicFile::Read(path, text, kMaxBytes, &error);
  if (rs == ReadStatus::Missing) return result;
  if (rs == ReadStatus::Ok) {
    try {
      nlohmann::json doc = Parse(text);
      if (doc.is_object()) {
        result.status = StoredObject::Status::Loaded;
        result.object = std::move(doc);
        return result;
      }
      error = "top level is not an object";
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  result.status = StoredObject::Status::Bad;
  std::string moveError;
  std::filesystem::path aside = AtomicFile::MoveAside(path, &moveError);
  std::string line = std::string(what) + ": " + path.string() + " is unreadable or corrupted (" + error + ")";
  if (!aside.empty()) {
    line += "; moved it to " + aside.string() + " and started with " + std::string(fallback);
  } else {
    result.mustNotOverwrite = true;
    line += "; could not move it aside (" + moveError + "), so started with " + std::string(fallback) +
            " and will not save over it";
  }
  Log::Write(line);
  return result;
}

}  // namespace dl

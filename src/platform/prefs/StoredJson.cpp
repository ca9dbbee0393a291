/*
 * Turns one file into a StoredObject, or sets the file aside when it cannot be used. Load() reads
 * the text, rewrites oversized numbers if asked, parses it under a depth cap and accepts nothing
 * but an object at the top level. Read failures, parse errors and other top-level values share one
 * path that moves the file and logs the reason. Parse exceptions are caught there, so callers
 * check status and mustNotOverwrite instead.
 */
#include "platform/prefs/StoredJson.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"

namespace dl {

nlohmann::json StoredJson::Parse(std::string_view text) {
  // dump() and copies recurse, so an absurdly deep document must never be kept.
  auto cap = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    // The outermost container has depth 0, so 16 nested levels pass and the 17th throws. Returning
    // false would merely drop the value and carry on without an error.
    if ((event == nlohmann::json::parse_event_t::object_start ||
         event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxDepth)
      throw std::runtime_error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return true;
  };
  return nlohmann::json::parse(text.begin(), text.end(), cap);
}

// Copies the text in one pass, tracking whether it is inside a string so that digits in keys and
// text stay as they are.
std::string StoredJson::ClampHugeNumbers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (inString) {
      out += c;
      // An escaped character is copied together with its backslash, so \" does not end the string.
      if (c == '\\' && i + 1 < text.size())
        out += text[++i];
      else if (c == '"')
        inString = false;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = true;
      out += c;
      ++i;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) {
      out += c;
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                               text[j] == 'e' || text[j] == 'E' || text[j] == '+' || text[j] == '-'))
      ++j;
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string literal(text.substr(i, j - i));
    const double v = std::strtod(literal.c_str(), nullptr);
    // Overflow gives an infinity of the literal's sign. Anything finite, including a very long
    // integer, is copied unchanged.
    if (std::isinf(v))
      out += v < 0 ? "-1.7976931348623157e308" : "1.7976931348623157e308";
    else
      out += literal;
    i = j;
  }
  return out;
}

StoredObject StoredJson::Load(const std::filesystem::path& path, std::string_view what,
                              std::string_view fallback, bool clampHugeNumbers) {
  StoredObject result;
  std::string text, error;
  ReadStatus rs = AtomicFile::Read(path, text, kMaxBytes, &error);
  // A default StoredObject already means Missing with an empty object.
  if (rs == ReadStatus::Missing) return result;
  if (rs == ReadStatus::Ok) {
    try {
      nlohmann::json doc = Parse(clampHugeNumbers ? ClampHugeNumbers(text) : text);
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
    // The bad file is still at its path, so the caller's next save would destroy it.
    result.mustNotOverwrite = true;
    line += "; could not move it aside (" + moveError + "), so started with " + std::string(fallback) +
            " and will not save over it";
  }
  Log::Write(line);
  return result;
}

}  // namespace dl

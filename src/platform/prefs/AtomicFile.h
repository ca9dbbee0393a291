#pragma once
// Crash-safe file replacement shared by the stored preferences and the desktop settings.
//
// A save writes a temp file beside the target, fsyncs it, renames it over the target and
// fsyncs the folder, so after a crash or power loss the target holds either the old or the
// new contents, never a mix. Temp files left by a killed process are never read.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace dl {

struct FileResult {
  bool ok = true;
  std::string error;  // what failed and why (errno text), empty when ok
  explicit operator bool() const { return ok; }
};

enum class ReadStatus { Ok, Missing, TooLarge, Error };

class AtomicFile {
 public:
  // Creates the folder (and its parents) when needed.
  static FileResult Write(const std::filesystem::path& path, std::string_view contents);

  // Reads the whole file; files above maxBytes are refused with kTooLarge.
  static ReadStatus Read(const std::filesystem::path& path, std::string& out, size_t maxBytes,
                         std::string* error = nullptr);

  // Renames a bad file to "<name>.corrupt-YYYYMMDD-HHMMSS[-N]" in the same folder, never
  // overwriting an earlier one. Returns the new path, or empty with *error set.
  static std::filesystem::path MoveAside(const std::filesystem::path& path, std::string* error = nullptr);

  // Writes `contents` to a new file "<name>.corrupt-YYYYMMDD-HHMMSS[-N]" beside `path`, never
  // overwriting an earlier one: keeps a copy of bad data that is about to be replaced.
  static std::filesystem::path WriteAside(const std::filesystem::path& path, std::string_view contents,
                                          std::string* error = nullptr);

  // Removes temp files of `path` whose writing process is gone; returns how many.
  static int RemoveStaleTemps(const std::filesystem::path& path);

  // The temp-file name prefix for `path` ("prefs.json.tmp-").
  static std::string TempPrefix(const std::filesystem::path& path);
};

}  // namespace dl

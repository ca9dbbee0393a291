#pragma once
// Plain-text diagnostics. Every line goes to stderr (unless muted), into an in-memory capture
// that tests and the --trace option read, and into the log file once one is open.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

class Log {
 public:
  static void Write(std::string_view line);

  // Lines written since the last Clear(); tests assert on these.
  static const std::vector<std::string>& Captured();
  static bool Contains(std::string_view fragment);
  static size_t Count(std::string_view fragment);
  static void Clear();

  // The in-memory capture is on unless switched off: a long-running program that never reads it
  // (the game itself) turns it off so its log does not grow with every line.
  static void SetCapture(bool on);
  // stderr echo; tests mute it to keep their output readable.
  static void SetEcho(bool on);
  // Called after each line is captured (the trace printer uses it).
  static void SetListener(std::function<void(std::string_view)> fn);
  // Prefix each echoed line with the game clock, as "[12.345] ".
  static void SetClock(std::function<double()> clock);

  // Lines only a traced run (--trace) shows: why something quietly fell back.
  static void SetTracing(bool on);
  static bool tracing();
  static void Trace(std::string_view line);

  // Also append every line to this file from now on (created with its folder; a file already
  // there is kept as "<file>.1", replacing the one before). False, with the reason, when it
  // cannot be written: the lines still go to stderr.
  static bool OpenFile(const std::filesystem::path& file, std::string* error = nullptr);
  static void CloseFile();
  // The open file's descriptor, or -1: a crash handler writes its last lines there itself.
  static int FileDescriptor();
};

}  // namespace dl

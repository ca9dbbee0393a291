/*
 * Passes each line to the enabled outputs in a fixed order: capture, file, stderr, listener. They
 * share one state, created on first use, which the setters change for all later lines. Only the
 * file and stderr get the clock stamp; captured lines and the listener's stay as written.
 */
#include "platform/engine/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dl {
namespace {
struct LogState {
  std::vector<std::string> lines;
  bool echo = true;
  bool capture = true;
  std::function<void(std::string_view)> listener;
  std::function<double()> clock;
  int fd = -1;
  bool tracing = false;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

void Log::Write(std::string_view line) {
  LogState& s = State();
  if (s.capture) s.lines.emplace_back(line);
  if (s.fd >= 0) {
    std::string text;
    if (s.clock) {
      char stamp[32];
      // Padded to eight characters: 12.345 gives "[  12.345] ".
      std::snprintf(stamp, sizeof stamp, "[%8.3f] ", s.clock());
      text = stamp;
    }
    text.append(line);
    text += '\n';
    // One write per line, before the echo: a line seen on stderr is in the file too, even when a
    // crash follows at once.
    (void)!::write(s.fd, text.data(), text.size());
  }
  if (s.echo) {
    if (s.clock)
      std::fprintf(stderr, "[%8.3f] %.*s\n", s.clock(), static_cast<int>(line.size()), line.data());
    else
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  if (s.listener) s.listener(line);
}

bool Log::OpenFile(const std::filesystem::path& file, std::string* error) {
  // Closing first leaves the descriptor at -1, so after a failed open Write simply skips the file.
  CloseFile();
  std::error_code ec;
  // Errors land in ec instead of throwing; a folder that could not be made surfaces when open
  // fails below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (std::filesystem::exists(file, ec)) {
    std::filesystem::path previous = file;
    previous += ".1";
    std::filesystem::rename(file, previous, ec);
  }
  // O_APPEND puts each write at the current end, including those made directly through
  // FileDescriptor().
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  State().fd = fd;
  return true;
}

void Log::CloseFile() {
  LogState& s = State();
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
}

int Log::FileDescriptor() {
  return State().fd;
}

void Log::SetTracing(bool on) {
  State().tracing = on;
}
bool Log::tracing() {
  return State().tracing;
}
void Log::Trace(std::string_view line) {
  if (State().tracing) Write(line);
}

const std::vector<std::string>& Log::Captured() {
  return State().lines;
}

bool Log::Contains(std::string_view fragment) {
  return Count(fragment) > 0;
}

// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
size_t Log::Count(std::string_view fragment) {
  size_t n = 0;
  for (const auto& l : State().lines)
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

void Log::Clear() {
  State().lines.clear();
}
void Log::SetEcho(bool on) {
  State().echo = on;
}
void Log::SetCapture(bool on) {
  State().capture = on;
  // Switching capture off also drops what was already held, so Captured() is empty afterwards.
  if (!on) State().lines.clear();
}
void Log::SetListener(std::function<void(std::string_view)> fn) {
  State().listener = std::move(fn);
}
void Log::SetClock(std::function<double()> clock) {
  State().clock = std::move(clock);
}

}  // namespace dl

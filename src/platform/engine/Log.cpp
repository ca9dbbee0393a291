/*
 * Sends a line to the capture, stderr and the listener in that order, each switched separately.
 * Their settings live in one state built on first use. Contains and Count search only the capture,
 * so lines written while it is off are never found.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace dl {
namespace {
struct LogState {
  std::vector<std::string> lines;
  bool echo = true;
  bool capture = true;
  std::function<void(std::string_view)> listener;
  std::function<double()> clock;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

void Log::Write(std::string_view line) {
  LogState& s = State();
  if (s.capture) s.lines.emplace_back(line);
  if (s.echo) {
    // The explicit length matters because a string_view need not end in a null.
    if (s.clock)
      std::fprintf(stderr, "[%8.3f] %.*s\n", s.clock(), static_cast<int>(line.size()), line.data());
    else
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  if (s.listener) s.listener(line);
}

const std::vector<std::string>& Log::Captured() { return State().lines; }

bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

// Counts matching lines, not occurrences: the line "a a" searched for "a" adds 1.
size_t Log::Count(std::string_view fragment) {
  size_t n = 0;
  for (const auto& l : State().lines)
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool on) { State().echo = on; }
void Log::SetCapture(bool on) {
  State().capture = on;
  if (!on) State().lines.clear();
}
void Log::SetListener(std::function<void(std::string_view)> fn) { State().listener = std::move(fn); }
void Log::SetClock(std::function<double()> clock) { State().clock = std::move(clock); }

}  // namespace dl

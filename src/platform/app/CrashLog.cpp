#include "platform/app/CrashLog.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/engine/Log.h"

namespace dl {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void WriteText(int fd, const char* text) {
  if (fd >= 0) (void)!::write(fd, text, std::strlen(text));
}

// Only async-signal-safe calls from here on: no allocation, no stdio.
void OnFatalSignal(int sig) {
  char line[32] = "crash: signal ";
  size_t n = std::strlen(line);
  char digits[12];
  size_t d = 0;
  for (int v = sig; v > 0 && d < sizeof digits; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
  while (d > 0 && n + 2 < sizeof line) line[n++] = digits[--d];
  line[n++] = '\n';
  line[n] = '\0';
  void* frames[64];
  const int count = backtrace(frames, 64);
  for (int fd : {Log::FileDescriptor(), STDERR_FILENO}) {
    WriteText(fd, line);
    backtrace_symbols_fd(frames, count, fd);
  }
  // SA_RESETHAND put the default action back: the same signal now ends the process.
  ::raise(sig);
}

}  // namespace

void CrashLog::Install() {
  // backtrace() loads libgcc on its first call, which may allocate: do it now, not in a crash.
  void* warm[1];
  (void)backtrace(warm, 1);
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
}

}  // namespace dl

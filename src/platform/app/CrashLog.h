#pragma once
// A run that dies of a fatal signal (a segmentation fault, an abort) leaves "crash: signal N"
// and a backtrace at the end of its log file, then ends as the signal would have ended it, so
// the shell, a core dump and a debugger see the same death.
namespace dl {

class CrashLog {
 public:
  // Catches SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. Writes to Log::FileDescriptor() (and
  // stderr) at the moment of the crash.
  static void Install();
};

}  // namespace dl

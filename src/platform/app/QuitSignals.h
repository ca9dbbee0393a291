#pragma once
// SIGTERM, SIGINT and SIGHUP (a CI harness stopping a run, Ctrl-C, the terminal closed) ask the
// frame loops to quit through the normal path, saves included, instead of killing the process
// where it stands. A second signal of the same kind kills as usual, so a run that cannot quit
// can still be stopped. Installed before SDL starts, so SDL leaves these signals to us and the
// window's loop asks Requested() like the others.
namespace dl {

class QuitSignals {
 public:
  static void Install();
  static bool Requested();
};

}  // namespace dl

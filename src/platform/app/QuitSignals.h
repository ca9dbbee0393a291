#pragma once
// SIGTERM and SIGINT (a CI harness stopping a run, Ctrl-C in a terminal) ask the frame loops
// without a window to quit through the normal path, saves included, instead of killing the
// process where it stands. A second signal of the same kind kills as usual, so a run that
// cannot quit can still be stopped. The window gets both as its own quit event from SDL.
namespace dl {

class QuitSignals {
 public:
  static void Install();
  static bool Requested();
};

}  // namespace dl

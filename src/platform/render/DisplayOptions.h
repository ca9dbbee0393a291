#pragma once
// Command-line options that choose how the game is shown: a window, full screen, or one
// offscreen frame written to a PNG. Parsing is separate from the app so it can be tested
// without a display and so the app keeps its own options.
#include <string>
#include <vector>

namespace dl {

struct DisplayOptions {
  enum class Mode { Windowed, Fullscreen };
  Mode mode = Mode::Windowed;
  int width = 1280;
  int height = 720;
  bool resolutionGiven = false;  // fullscreen without --resolution uses the desktop size
  bool vsync = true;

  // --screenshot FILE --at SECONDS: play the deterministic clock to that game time, render
  // that frame offscreen, write it and exit.
  std::string screenshotPath;
  double screenshotAt = 0.0;
  bool screenshot() const { return !screenshotPath.empty(); }
};

struct DisplayParseResult {
  enum class Status { Ok, Help, Error };
  Status status = Status::Ok;
  std::string error;              // set with kError: one line for the user
  std::vector<std::string> rest;  // arguments that are not display options, in order
};

// Reads the display options out of argv (argv[0] is skipped) and hands every other argument
// back in `rest` for the app. Bad values stop with kError and a message; the app prints it
// and exits with status 2.
DisplayParseResult ParseDisplayOptions(int argc, const char* const* argv, DisplayOptions& out);
DisplayParseResult ParseDisplayOptions(const std::vector<std::string>& args, DisplayOptions& out);

// "WxH" with both sides in range. Returns false (and leaves w, h alone) on anything else.
bool ParseResolution(const std::string& text, int& w, int& h);

// Help lines for the display options, for the app's --help text.
const char* DisplayOptionsHelp();

// Limits of --resolution.
inline constexpr int kMinWidth = 320;
inline constexpr int kMinHeight = 200;
inline constexpr int kMaxSide = 8192;

}  // namespace dl

/*
 * Builds the whole help text as one string and prints nothing itself. Options are first gathered
 * into two lists, the player's and the testing ones, with the game's own flags sorted between them
 * by forTesting; only then can the shared column width be measured and both lists laid out. Key
 * names and paths are asked of the input and prefs code, so they follow changes there.
 */
#include "platform/app/HelpText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/input/InputBindings.h"
#include "platform/prefs/DataPaths.h"
#include "platform/prefs/Settings.h"

namespace dl {
namespace {

struct Row {
  std::string option;
  std::string text;
};

// width must be at least the longest option, as the subtraction is unsigned and would wrap to a
// huge count. With width 19, "--help" gets 16 spaces: 2 + 6 + 16 puts the text at column 24, which
// is the width + 5 used for continuation lines.
void Table(std::string& out, const std::vector<Row>& rows, size_t width) {
  for (const Row& r : rows) {
    out += "  " + r.option + std::string(width - r.option.size() + 3, ' ');
    // Continuation lines of a long text line up under its first line.
    for (char c : r.text) {
      out += c;
      if (c == '\n') out += std::string(width + 5, ' ');
    }
    out += '\n';
  }
}

// Gives "--level N" for a flag that takes a value, and the bare name otherwise.
std::string Flag(const AppFlag& f) {
  return f.name + (f.takesValue ? " " + (f.valueName.empty() ? std::string("VALUE") : f.valueName) : "");
}

// Bound keys of one action joined by '/'; unbound slots are skipped, and an action with no key
// left reads "unbound".
std::string KeysOf(const InputBindings& b, const char* action) {
  std::string s;
  for (const Binding& k : b.Get(action).keys)
    if (k.bound()) s += (s.empty() ? "" : "/") + k.Name();
  return s.empty() ? "unbound" : s;
}

}  // namespace

std::string HelpText(const AppConfig& config) {
  std::string out = "usage: " + config.programName + " [options]\n\n";
  std::vector<Row> player = {
      {"--windowed", "play in a resizable window (the default)"},
      {"--fullscreen", "play full screen"},
      {"--resolution WxH", "window or screen size, e.g. 1920x1080 (320x200 to 8192x8192)"},
  };
  // The game's options land between the window options and the general ones.
  for (const AppFlag& f : config.flags)
    if (!f.forTesting) player.push_back({Flag(f), f.help});
  player.push_back({"--data-dir DIR", "keep saved progress and settings in DIR"});
  player.push_back({"--version", "print the version and exit"});
  player.push_back({"--help", "show this help"});
  std::vector<Row> testing = {
      {"--headless", "run without a window, GL or sound, on a fixed 1/60 s clock"},
      {"--seconds N", "headless: play N seconds, then quit normally"},
      {"--script FILE", "play timed inputs from FILE (tap, back, fire, list, ...)"},
      {"--trace", "print each scene load and log line with its game time"},
      {"--screenshot FILE", "render one frame offscreen to a PNG file and exit"},
      {"--at SECONDS", "game time of the --screenshot frame"},
      {"--ad-sim PATH=VALUE",
       "change a simulated ad network's behaviour (repeatable), e.g.\n"
       "--ad-sim unity.placements.rewardedVideo.outcome=skipped"},
  };
  for (const AppFlag& f : config.flags)
    if (f.forTesting) testing.push_back({Flag(f), f.help});
  // One column width for both groups.
  size_t width = 0;
  for (const auto* rows : {&player, &testing})
    for (const Row& r : *rows) width = std::max(width, r.option.size());
  Table(out, player, width);
  out += "\nfor testing:\n";
  Table(out, testing, width);

  // The defaults, not the player's own bindings, so the text is the same whatever keys were
  // changed.
  const InputBindings& keys = InputBindings::Defaults();
  out += "\ncontrols: move " + KeysOf(keys, "moveForward") + " " + KeysOf(keys, "moveLeft") + " " +
         KeysOf(keys, "moveBack") + " " + KeysOf(keys, "moveRight") + ", look with the mouse,\n" + "  fire " +
         KeysOf(keys, "fire") + ", reload " + KeysOf(keys, "reload") + ", run " + KeysOf(keys, "run") +
         ", pause " + KeysOf(keys, "pause") +
         (config.keysNote.empty() ? "" : "\n  (" + config.keysNote + ")") + "; a game pad plays too.\n" +
         "  menus: arrow keys or D-pad to choose, Enter, Space or A to press, Esc to go back.\n"
         "  F11 or Alt+Enter: full screen on/off. F3: frame time.\n";
  out += "saves:    " + DataPaths::DataDir().string() + "\n";
  out += "settings: " + Settings::DefaultPath().string() + "\n";
  return out;
}

}  // namespace dl

#pragma once
// The program around the engine: reads the command line, opens the stores, runs the frame loop
// (a window, or the deterministic headless clock) and leaves through the normal quit path.
// The game hands in its scenes and its own options; nothing here knows about the game.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Program.h"

namespace dl {

class Engine;

struct AppFlag {
  std::string name;  // "--ad-config"
  bool takesValue = false;
  std::string help;
  // Runs while the command line is read, before the engine exists. Return a negative number to
  // go on, or an exit code to stop the program at once (a flag that does its job and exits).
  std::function<int(const std::string& value)> onSeen;
  // In --help: after the player's options, with the options for testing.
  bool forTesting = false;
  std::string valueName = "VALUE";  // "N" in "--level N"
};

struct AppConfig {
  // Who the program is: its window title, the name its messages start with, the folder it keeps
  // its files in and the prefix of its environment variables (Program.h). The project's own
  // unless the game names itself.
  std::string title = Program().title;
  std::string programName = Program().name;
  std::string dataFolder = Program().dataFolder;
  std::string envPrefix = Program().envPrefix;
  std::string version = "0";  // --version
  std::string keysNote;       // --help: where a player changes the keys
  // The content folder: $<envPrefix>_CONTENT_DIR, the source tree for the build tree's own
  // program, else share/<dataFolder> beside the program or in $XDG_DATA_DIRS (FindContentDir);
  // a folder counts when it holds contentMarker.
  std::string contentMarker;
  // Runs once the content folder is found and the command line read, before anything plays:
  // a negative number to go on, or an exit code (content the game cannot play with).
  std::function<int()> checkContent;
  // The window's icon: size x size RGBA pixels, top row first.
  std::function<std::vector<unsigned char>(int size)> icon;
  std::string firstScene;
  std::function<void(Engine&)> registerScenes;
  std::vector<AppFlag> flags;
  // Asked after the run has ended through the quit path: the exit status the game gives it (a
  // bot that did not finish its job). Unset: 0.
  std::function<int()> exitStatus;
};

struct AppOptions {
  bool headless = false;
  double seconds = -1.0;  // headless run length in seconds of the fixed clock; < 0 runs until the game quits
  bool trace = false;
  std::string scriptPath;
  std::vector<std::string> adSimOverrides;  // --ad-sim path=value, in order
  std::string dataDir;
  float step = 1.0f / 60.0f;
  // Without a window: seconds of the fixed clock from a background download's request to its
  // result, whatever the network's speed, so that runs repeat.
  double downloadDelay = 1.0;
};

int RunApp(int argc, char** argv, const AppConfig& config);

// The command line with "--name=value" made into "--name" "value" for each option that takes a
// value (argv[0] kept as it is); "--headless=1" stays whole, to be refused.
std::vector<std::string> SplitOptionValues(int argc, const char* const* argv, const AppConfig& config);

// Reads the program's own options and the game's flags (the display options are taken out
// before). Returns a negative number to go on, or an exit code: 0 after --help (printed to
// `out`), 2 on a bad or unknown option or a stray word (one line to `err`), or what a flag that exits
// returned.
int ParseAppOptions(int argc, const char* const* argv, const AppConfig& config, AppOptions& options,
                    std::FILE* out = stdout, std::FILE* err = stderr);

// The deterministic loop: fixed steps until `seconds` of game time or until the game quits,
// then the normal quit path. Exposed for tests.
void RunHeadless(Engine& engine, const AppOptions& options);

}  // namespace dl

#pragma once
// What the program does when it is started for a window on a machine with no display (a
// server, CI): it says so in one line and plays the demo instead. The demo is the deterministic
// clock with a timed input script (data/demo_script.txt unless --script names another), drawn
// offscreen: 1.5 s after each scene loads it writes a picture of that screen to a new folder,
// whose path it prints. Its saves go to that folder too (unless --data-dir says otherwise), so
// the player's own progress is left alone and every demo starts as a first run.
#include <string>

#include "platform/render/DisplayOptions.h"

namespace dl {

class Engine;
struct AppOptions;

inline constexpr const char* kDemoScript = "demo_script.txt";  // in the content folder
inline constexpr double kDemoShotDelay = 1.5;                  // seconds after a scene load
inline constexpr double kDemoTimeLimit = 120.0;                // a script that never quits

// True when a window could be shown: DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER
// names a driver that draws on a screen (not "offscreen" or "dummy").
bool DisplayAvailable();

// Makes the screenshot folder (a new folder under $TMPDIR, else /tmp), points the saves and,
// when none was given, the script at the demo's, and switches the run to the headless clock.
// Returns false with a reason when the folder cannot be made.
bool PrepareDemo(AppOptions& options, std::string* folder, std::string* error);

// Plays the demo on an engine whose scenes are registered and whose script is loaded. Ends when
// the script quits, at --seconds of real time, or at kDemoTimeLimit, through the normal quit
// path. Returns 0; a machine without GL plays the demo without pictures and says so.
int RunDemo(Engine& engine, const DisplayOptions& display, const AppOptions& options,
            const std::string& folder);

}  // namespace dl

#pragma once
// The game in a real window: the icon, the frame loop with its frame cap, the frame-time display
// (F3 or the setting), and display settings (full screen, window size, vsync) that an options
// screen changes while the game runs.
namespace dl {

class Engine;
struct AppConfig;
struct DisplayOptions;

// Returns the exit code: 0, or 1 when no window could be opened.
int RunWindowed(Engine& engine, const DisplayOptions& display, const AppConfig& config);

}  // namespace dl

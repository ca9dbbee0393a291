#pragma once
// The --help text: what a player looks for first (window, full screen, size, the game's own
// player options, the data folder, --version), then the options for testing, in aligned
// columns, and a few lines on controls, the full-screen key and where saves and settings live.
#include <string>

namespace dl {

struct AppConfig;

std::string HelpText(const AppConfig& config);

}  // namespace dl

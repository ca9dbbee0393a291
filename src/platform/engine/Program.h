#pragma once
// Who the running program is: the name its messages start with, its window title, the folder it
// keeps its files in and the prefix of its environment variables. The app sets it from its
// configuration (AppConfig) before anything else runs; code that runs without the app (tests,
// benchmarks) gets the project's own, which the build passes in.
#include <string>
#include <string_view>

namespace dl {

struct ProgramIdentity {
  std::string name;        // messages read "<name>: ...", temporary folders "<name>-..."
  std::string title;       // window titles
  std::string dataFolder;  // under $XDG_DATA_HOME and $XDG_CONFIG_HOME (or ~/.local/share, ~/.config)
  std::string envPrefix;   // $<envPrefix>_DATA_DIR, _CONFIG_DIR, _CONTENT_DIR

  // The environment variable `<envPrefix>_<suffix>`, e.g. Env("DATA_DIR").
  std::string Env(std::string_view suffix) const { return envPrefix + "_" + std::string(suffix); }
};

const ProgramIdentity& Program();
void SetProgram(ProgramIdentity identity);

}  // namespace dl

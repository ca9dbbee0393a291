/*
 * Works out the folders for progress, settings and the log from the environment on each call.
 * Nothing is cached, so a folder set through SetDataDir shows in every later lookup, while a path
 * handed out earlier stays as it was. Program-specific variables are tried first and used exactly
 * as given; only the XDG and home fallbacks get the program's data folder appended.
 */
#include "platform/prefs/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/engine/Program.h"

namespace dl {
namespace {

// A variable set to nothing reads the same as an unset one, so callers move on to their next
// choice.
std::string Env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

std::filesystem::path Home() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  // No home at all (a bare service account): the working folder is the only writable guess.
  return std::filesystem::current_path();
}

// The XDG rules ignore relative paths in these variables.
std::filesystem::path XdgOr(const char* var, const char* fallback) {
  std::filesystem::path p = Env(var);
  if (!p.empty() && p.is_absolute()) return p / Program().dataFolder;
  return Home() / fallback / Program().dataFolder;
}

}  // namespace

std::filesystem::path DataPaths::DataDir() {
  std::string dir = Env(Program().Env("DATA_DIR"));
  if (!dir.empty()) return dir;
  return XdgOr("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path DataPaths::ConfigDir() {
  std::string dir = Env(Program().Env("CONFIG_DIR"));
  if (!dir.empty()) return dir;
  dir = Env(Program().Env("DATA_DIR"));
  if (!dir.empty()) return dir;
  return XdgOr("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path DataPaths::StateDir() {
  std::string dir = Env(Program().Env("DATA_DIR"));
  if (!dir.empty()) return dir;
  return XdgOr("XDG_STATE_HOME", ".local/state");
}

std::filesystem::path DataPaths::LogFile() {
  return StateDir() / (Program().name + ".log");
}

void DataPaths::SetDataDir(const std::filesystem::path& dir) {
  // The final 1 replaces a value inherited from the shell.
  setenv(Program().Env("DATA_DIR").c_str(), dir.c_str(), 1);
}

}  // namespace dl

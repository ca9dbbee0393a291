/*
 * Locates the data folder and keeps the choice in one process-wide value that later path lookups
 * read. Until FindContentDir has run, ContentDir works out its answer afresh on each call and
 * stores nothing, so a program should choose the folder before it reads content.
 */
#include "platform/engine/Content.h"

#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/engine/Program.h"

#ifndef DL_CONTENT_DIR
#define DL_CONTENT_DIR "data"
#endif
#ifndef DL_BUILD_DIR
#define DL_BUILD_DIR ""
#endif

namespace dl {
namespace {

// An empty optional means that no choice was made yet.
std::optional<std::filesystem::path>& Chosen() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

bool Holds(const std::filesystem::path& dir, std::string_view marker) {
  // The error_code overloads turn a missing or unreadable folder into false where the plain ones
  // would throw.
  std::error_code ec;
  if (dir.empty()) return false;
  return marker.empty() ? std::filesystem::is_directory(dir, ec) : std::filesystem::is_regular_file(dir / marker, ec);
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // equivalent compares the files themselves, not the spelling, so a path through a symbolic link
  // still matches. An empty build folder matches nothing.
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec);
}

}  // namespace

std::filesystem::path ContentDir() {
  if (Chosen()) return *Chosen();
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv(Program().Env("CONTENT_DIR").c_str()); env && *env) return env;
  return DL_CONTENT_DIR;
}

// The argument must be relative: joining an absolute path would drop the content folder.
std::filesystem::path ContentPath(std::string_view relative) { return ContentDir() / relative; }

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

std::filesystem::path FindContentDir(const std::string& name, const std::string& envVar,
                                     const std::filesystem::path& executable, std::string_view marker) {
  auto choose = [](std::filesystem::path p) {
    Chosen() = p;
    return p;
  };
  // The variable's folder is taken without looking for the marker, so it overrides the search even
  // when the marker is absent.
  if (const char* env = std::getenv(envVar.c_str()); env && *env) return choose(env);
  const std::filesystem::path tree = DL_CONTENT_DIR;
  const std::filesystem::path exeDir = executable.parent_path();
  if (SameFolder(exeDir, DL_BUILD_DIR) && Holds(tree, marker)) return choose(tree);
  if (!exeDir.empty()) {
    // A program in /opt/game/bin looks in /opt/game/share/<name>.
    const std::filesystem::path installed = exeDir.parent_path() / "share" / name;
    if (Holds(installed, marker)) return choose(installed.lexically_normal());
  }
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  std::istringstream dirs(xdg && *xdg ? xdg : "/usr/local/share:/usr/share");
  for (std::string d; std::getline(dirs, d, ':');) {
    // The XDG rules ignore relative entries.
    if (d.empty() || d[0] != '/') continue;
    if (Holds(std::filesystem::path(d) / name, marker)) return choose(std::filesystem::path(d) / name);
  }
  // The last resort is not tested either, so a returned path does not prove that content exists
  // there.
  return choose(tree);
}

}  // namespace dl

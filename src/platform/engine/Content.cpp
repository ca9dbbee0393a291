/*
 * Finds the folder that content is read from and resolves file names in it. FindContentDir makes
 * the choice and stores it for ContentDir, which otherwise works out an answer on each call from
 * the environment and the build tree's list. ContentPath builds on ContentDir, so FindContentDir
 * has to run before content is read if its choice is to count.
 */
#include "platform/engine/Content.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/engine/Program.h"

namespace dl {
namespace {

std::optional<std::filesystem::path>& Chosen() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

// The error_code overloads make a missing path count as false instead of throwing. An empty marker
// accepts an existing directory.
bool Holds(const std::filesystem::path& dir, std::string_view marker) {
  std::error_code ec;
  if (dir.empty()) return false;
  return marker.empty() ? std::filesystem::is_directory(dir, ec)
                        : std::filesystem::is_regular_file(dir / marker, ec);
}

// Read once per run: a list file changed later goes unnoticed.
const std::vector<std::filesystem::path>& OwnBuildTreeContent() {
  static const std::vector<std::filesystem::path> dirs = BuildTreeContent(ExecutablePath());
  return dirs;
}

}  // namespace

std::vector<std::filesystem::path> BuildTreeContent(const std::filesystem::path& executable) {
  std::vector<std::filesystem::path> dirs;
  if (executable.empty()) return dirs;
  const std::filesystem::path folder = executable.parent_path();
  // The first folder with a usable line wins: /b/bin/game tries /b/bin, then /b.
  for (const std::filesystem::path& at : {folder, folder.parent_path()}) {
    std::ifstream in(at / "dl-build-content.txt");
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] == '/') dirs.emplace_back(line);
    if (!dirs.empty()) break;
  }
  return dirs;
}

std::filesystem::path ContentDir() {
  if (Chosen()) return *Chosen();
  if (const char* env = std::getenv(Program().Env("CONTENT_DIR").c_str()); env && *env) return env;
  if (!OwnBuildTreeContent().empty()) return OwnBuildTreeContent().front();
  return "data";
}

std::filesystem::path ContentPath(std::string_view relative) {
  const std::filesystem::path path = ContentDir() / relative;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return path;
  const auto& tree = OwnBuildTreeContent();
  // Entry 0 is the source tree's own folder, so the search starts at 1. If nothing has the file,
  // the caller gets the path in ContentDir, which need not exist.
  for (size_t i = 1; i < tree.size(); ++i)
    if (std::filesystem::exists(tree[i] / relative, ec)) return tree[i] / relative;
  return path;
}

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
  // Taken without looking for the marker, so a set variable wins even when its folder lacks it; an
  // empty one counts as unset.
  if (const char* env = std::getenv(envVar.c_str()); env && *env) return choose(env);
  const std::vector<std::filesystem::path> buildTree = BuildTreeContent(executable);
  const std::filesystem::path tree = buildTree.empty() ? std::filesystem::path("data") : buildTree.front();
  const std::filesystem::path exeDir = executable.parent_path();
  if (!buildTree.empty() && Holds(tree, marker)) return choose(tree);
  if (!exeDir.empty()) {
    // For name g, /opt/bin/g looks in /opt/share/g.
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
  // Nothing held the marker, but the caller still gets a path, and ContentDir will keep to it.
  return choose(tree);
}

}  // namespace dl

#pragma once
// Checks the source tree against the module graph CMake declares: the engine (src/platform) never
// includes game code, no two modules need each other, every #include of a project header or a
// library's header is backed by a declared link (direct or through the modules linked), and game
// code reaches SDL, GL, Bullet, Recast/Detour and curl only through the engine. Knows no module by
// name, so new folders (src/level, src/combat, src/bot, ...) are checked as soon as they are declared.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

struct Module {
  std::string name;  // the CMake target, e.g. "dl_render" or "deadline"
  std::string path;  // its folder (or single file) under the source root, e.g. "src/platform/render"
  std::vector<std::string> deps;  // as declared: modules (dl_*) and libraries (SDL2::SDL2, ...)
};

struct Include {
  int line = 0;
  std::string target;  // as written between the quotes or brackets
  bool quoted = false;
};

struct SourceFile {
  std::string path;  // under the source root, e.g. "src/platform/render/Mesh.cpp"
  std::vector<Include> includes;
};

class Graph {
 public:
  // Lines of "target path deps..." (blank lines and '#' comments skipped).
  static Graph Parse(const std::string& text);
  const std::vector<Module>& modules() const { return modules_; }
  void Add(Module m) { modules_.push_back(std::move(m)); }

  // The module a file belongs to: the one with the longest path that holds it (src/scenes/art
  // before src/scenes). Null for files of no module.
  const Module* Owner(const std::string& path) const;
  const Module* Find(const std::string& name) const;
  // The module itself and every module it links, directly or through others.
  std::set<std::string> Reach(const Module& m) const;
  // Every library (non-module dependency) that `m` links, directly or through its modules.
  std::set<std::string> Libraries(const Module& m) const;

 private:
  std::vector<Module> modules_;
};

// "#include" lines of a file's text (comment lines are not include lines).
std::vector<Include> ReadIncludes(const std::string& text);
// Every .h/.cpp under `root`/`folder`, with its includes; paths relative to `root`.
std::vector<SourceFile> ReadTree(const std::filesystem::path& root, const std::string& folder);

// One violation, readable on its own: "src/platform/x/A.cpp:3 includes \"core/B.h\" ...".
using Findings = std::vector<std::string>;

// Dependencies naming no declared module, engine modules linking game modules, and every cycle
// (as "dl_a -> dl_b -> dl_a").
Findings CheckGraph(const Graph& graph);
// Include-by-include checks of the files against the graph. `headerRoot` is the folder quoted
// includes are written from ("src"); every quoted include is a project header.
Findings CheckIncludes(const Graph& graph, const std::vector<SourceFile>& files,
                       const std::string& headerRoot);

// Lines of the files under `root`/`folder` that name `word` (any case, as a whole word): the
// engine must not know the game's name.
Findings FindWord(const std::filesystem::path& root, const std::string& folder, const std::string& word);

}  // namespace layering

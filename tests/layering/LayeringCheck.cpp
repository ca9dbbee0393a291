/*
 * Compares what the modules declare with what the sources include, and returns the differences as
 * lines of text; an empty result means nothing was found. Graph::Parse and ReadTree gather the
 * input. CheckGraph looks at the links alone, while CheckIncludes finds the owning module of a
 * file and of the headers it quotes, then asks Reach and Libraries whether a link backs the
 * include. Owner and Find return pointers into the graph's own vector, so adding a module can
 * leave earlier pointers dangling.
 */
#include "layering/LayeringCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace layering {
namespace {

constexpr const char* kEngineRoot = "src/platform";
constexpr const char* kModulePrefix = "dl_";

// The slash test keeps a folder from claiming a neighbour whose name begins the same way:
// "src/menus" holds "src/menus/Panel.cpp" but not "src/menus2/A.cpp". Equality serves a module
// declared as a single file.
bool Under(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

// Goes by the prefix alone, so a misspelt "dl_combatt" still counts as a module and CheckGraph can
// report it. A name without the prefix is taken for a library.
bool IsModule(const std::string& dep) {
  return dep.rfind(kModulePrefix, 0) == 0;
}

bool IsEngine(const Module& m) {
  return Under(m.path, kEngineRoot);
}

// A library's headers by how their names start, and the link targets that provide them.
struct LibraryHeaders {
  std::string prefix;
  std::vector<std::string> targets;
  bool engineOnly;  // game code reaches it only through the engine
};

// LibraryOf takes the first prefix that matches, so order matters: with "SDL" ahead of
// "SDL_mixer", <SDL_mixer.h> would be checked against SDL2::SDL2 instead of the mixer's target.
const std::vector<LibraryHeaders>& KnownLibraries() {
  static const std::vector<LibraryHeaders> libs = {
      {"SDL_mixer", {"SDL2_mixer::SDL2_mixer"}, true},
      {"SDL", {"SDL2::SDL2"}, true},
      {"epoxy/", {"PkgConfig::EPOXY"}, true},
      {"GL/", {"PkgConfig::EPOXY"}, true},
      {"btBullet", {"bullet_dep"}, true},
      {"LinearMath/", {"bullet_dep"}, true},
      {"BulletCollision/", {"bullet_dep"}, true},
      {"BulletDynamics/", {"bullet_dep"}, true},
      {"Recast", {"recast_dep"}, true},
      {"Detour", {"recast_dep"}, true},
      {"curl/", {"CURL::libcurl"}, true},
      {"nlohmann/", {"nlohmann_json::nlohmann_json"}, false},
      {"glm/", {"glm::glm"}, false},
      {"stb_", {"PkgConfig::STB"}, false},
      {"httplib.h", {"PkgConfig::HTTPLIB"}, false},
  };
  return libs;
}

const LibraryHeaders* LibraryOf(const std::string& header) {
  for (const LibraryHeaders& lib : KnownLibraries())
    if (header.rfind(lib.prefix, 0) == 0) return &lib;
  return nullptr;
}

std::string Where(const SourceFile& f, const Include& inc) {
  const std::string written = inc.quoted ? "\"" + inc.target + "\"" : "<" + inc.target + ">";
  return f.path + ":" + std::to_string(inc.line) + " includes " + written;
}

}  // namespace

Graph Graph::Parse(const std::string& text) {
  Graph g;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    Module m;
    // A blank line fails the first read, and a name with no path after it is dropped too. A
    // successful read leaves at least one character, so name[0] exists.
    if (!(words >> m.name) || m.name[0] == '#' || !(words >> m.path)) continue;
    for (std::string dep; words >> dep;) m.deps.push_back(dep);
    g.Add(std::move(m));
  }
  return g;
}

const Module* Graph::Owner(const std::string& path) const {
  const Module* best = nullptr;
  // The comparison is strict, so of two modules with the same path the one declared first is the
  // owner.
  for (const Module& m : modules_)
    if (Under(path, m.path) && (!best || m.path.size() > best->path.size())) best = &m;
  return best;
}

const Module* Graph::Find(const std::string& name) const {
  for (const Module& m : modules_)
    if (m.name == name) return &m;
  return nullptr;
}

// Walks the links with a work list; a name already in `seen` is not expanded again, which ends the
// walk even when modules form a cycle. Names without a declared module are passed over, and
// Libraries relies on that: it looks up the names returned here without testing for null, so
// `from` must itself be in this graph.
std::set<std::string> Graph::Reach(const Module& from) const {
  std::set<std::string> seen;
  std::vector<const Module*> todo{&from};
  while (!todo.empty()) {
    const Module* m = todo.back();
    todo.pop_back();
    if (!seen.insert(m->name).second) continue;
    for (const std::string& dep : m->deps)
      if (const Module* next = Find(dep)) todo.push_back(next);
  }
  return seen;
}

std::set<std::string> Graph::Libraries(const Module& m) const {
  std::set<std::string> libs;
  for (const std::string& name : Reach(m))
    for (const std::string& dep : Find(name)->deps)
      if (!IsModule(dep)) libs.insert(dep);
  return libs;
}

std::vector<Include> ReadIncludes(const std::string& text) {
  // Anchored at the start of the line, so "// #include" does not match, while spaces around the
  // '#' are accepted. Group 1 is the opening quote or bracket, group 2 the path.
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::smatch m;
    if (std::regex_search(line, m, kInclude)) out.push_back({number, m[2].str(), m[1].str() == "\""});
  }
  return out;
}

std::vector<SourceFile> ReadTree(const std::filesystem::path& root, const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<SourceFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // The generic form has forward slashes on every platform, as the module paths Under compares
    // with do.
    files.push_back({fs::relative(entry.path(), root).generic_string(), ReadIncludes(text.str())});
  }
  // Directory iteration has no fixed order; sorting keeps the findings in the same order from run
  // to run.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return files;
}

Findings CheckGraph(const Graph& graph) {
  Findings out;
  for (const Module& m : graph.modules())
    for (const std::string& dep : m.deps) {
      if (!IsModule(dep)) continue;
      const Module* d = graph.Find(dep);
      if (!d)
        out.push_back(m.name + " links " + dep + ", which is no declared module");
      else if (IsEngine(m) && !IsEngine(*d))
        out.push_back(m.name + " (engine) links the game module " + dep);
    }

  // Depth-first, marking the path being walked: meeting a module on it closes a cycle.
  enum class Mark { None, OnPath, Done };
  // A name not yet in the map reads as None, because operator[] creates it with the enum's zero
  // value.
  std::map<std::string, Mark> mark;
  std::vector<std::string> path;
  std::function<void(const Module&)> walk = [&](const Module& m) {
    mark[m.name] = Mark::OnPath;
    path.push_back(m.name);
    for (const std::string& dep : m.deps) {
      const Module* d = graph.Find(dep);
      if (!d) continue;
      if (mark[d->name] == Mark::OnPath) {
        // Only the path from the repeated module onwards is the cycle. With a, b, c on the path
        // and c linking b, the text becomes "cycle: b -> c -> b"; a module linking itself gives "a
        // -> a".
        std::string cycle;
        for (auto it = std::find(path.begin(), path.end(), d->name); it != path.end(); ++it)
          cycle += *it + " -> ";
        out.push_back("cycle: " + cycle + d->name);
      } else if (mark[d->name] == Mark::None) {
        walk(*d);
      }
    }
    path.pop_back();
    // Done keeps a module shared by two others from being walked again or taken for a cycle when
    // it is met the second time.
    mark[m.name] = Mark::Done;
  };
  for (const Module& m : graph.modules())
    if (mark[m.name] == Mark::None) walk(m);
  return out;
}

Findings CheckIncludes(const Graph& graph, const std::vector<SourceFile>& files,
                       const std::string& headerRoot) {
  Findings out;
  for (const SourceFile& f : files) {
    const Module* owner = graph.Owner(f.path);
    if (!owner) {
      out.push_back(f.path + " belongs to no declared module");
      continue;
    }
    const std::set<std::string> reach = graph.Reach(*owner);
    const std::set<std::string> libs = graph.Libraries(*owner);
    for (const Include& inc : f.includes) {
      if (inc.quoted) {
        // The header is placed by its path alone and not looked up on disk: "core/Data.h" becomes
        // "src/core/Data.h" and belongs to whichever module holds that path. Reach contains the
        // owner itself, so a module's own headers pass.
        const Module* to = graph.Owner(headerRoot + "/" + inc.target);
        if (!to) {
          out.push_back(Where(f, inc) + ", which belongs to no declared module");
        } else if (IsEngine(*owner) && !IsEngine(*to)) {
          out.push_back(Where(f, inc) + ": the engine includes game code (" + to->name + ")");
        } else if (!reach.count(to->name)) {
          out.push_back(Where(f, inc) + " of " + to->name + ", which " + owner->name + " does not link");
        }
        continue;
      }
      const LibraryHeaders* lib = LibraryOf(inc.target);
      if (!lib) continue;  // the standard library and the system's headers
      // Tested before the links, so game code is reported even when its modules do link the
      // library.
      if (lib->engineOnly && !IsEngine(*owner)) {
        out.push_back(Where(f, inc) + ": game code reaches this library only through the engine");
      } else if (std::none_of(lib->targets.begin(), lib->targets.end(),
                              [&](const std::string& t) { return libs.count(t) > 0; })) {
        out.push_back(Where(f, inc) + ", but " + owner->name + " links no " + lib->targets.front());
      }
    }
  }
  return out;
}

Findings FindWord(const std::filesystem::path& root, const std::string& folder, const std::string& word) {
  namespace fs = std::filesystem;
  // `word` becomes part of the expression as it stands, so it should hold only letters, digits and
  // underscores. An underscore counts as part of a word: "my_word" is no match for "word".
  const std::regex pattern("\\b" + word + "\\b", std::regex::icase);
  Findings out;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
      if (std::regex_search(line, pattern))
        out.push_back(fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(number) +
                      ": " + line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace layering

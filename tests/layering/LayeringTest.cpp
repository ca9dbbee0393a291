// The layering of the code, checked on the real tree and on the module graph CMake wrote at
// configure time (the build folder's module_graph.txt): the engine includes no game code, no two
// modules need each other, and every include is backed by a declared link.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "layering/LayeringCheck.h"

namespace {

using layering::Findings;
using layering::Graph;
using layering::SourceFile;

// Puts each finding on an indented line of its own below the failure message.
std::string Join(const Findings& findings) {
  std::string out;
  for (const std::string& f : findings) out += "\n  " + f;
  return out;
}

// If the file can't be opened the text stays empty and so does the graph; nothing is reported
// here.
Graph ProjectGraph() {
  std::ifstream in(std::string(DEADLINE_BINARY_DIR) + "/module_graph.txt");
  std::stringstream text;
  text << in.rdbuf();
  return Graph::Parse(text.str());
}

TEST(Layering, TheProjectsModuleGraphHasNoCycleAndNamesOnlyDeclaredModules) {
  const Graph graph = ProjectGraph();
  // CheckGraph finds nothing wrong with an empty graph, so without these two lookups a missing
  // graph file would pass the test.
  ASSERT_NE(graph.Find("dl_engine"), nullptr) << "no module graph in " << DEADLINE_BINARY_DIR;
  ASSERT_NE(graph.Find("dl_core"), nullptr);
  const Findings findings = layering::CheckGraph(graph);
  EXPECT_TRUE(findings.empty()) << Join(findings);
}

TEST(Layering, EveryIncludeOfTheSourcesIsBackedByALinkAndTheEngineIncludesNoGameCode) {
  const Graph graph = ProjectGraph();
  const std::vector<SourceFile> files = layering::ReadTree(DEADLINE_SOURCE_DIR, "src");
  // Guards against a pass for want of input: no files would mean no findings.
  ASSERT_GT(files.size(), 100u);
  const Findings findings = layering::CheckIncludes(graph, files, "src");
  EXPECT_TRUE(findings.empty()) << Join(findings);
}

// The search covers comments and strings as well as code, in files of any extension under the
// folder, but not the file names themselves.
TEST(Layering, TheEngineDoesNotKnowTheGamesName) {
  // The name comes from the build (the project's name); the game hands it to the app.
  const Findings findings = layering::FindWord(DEADLINE_SOURCE_DIR, "src/platform", DL_PROGRAM_NAME);
  EXPECT_TRUE(findings.empty()) << Join(findings);
}

// The checker itself, on a small graph: engine (dl_base <- dl_gfx) and game (dl_core <- dl_menus).
Graph SmallGraph() {
  // The cases below depend on the links left out here: dl_core does not link dl_gfx, and dl_art
  // does not link dl_menus although its folder lies inside that module's. The text starts with an
  // empty line and a '#' line, both of which Parse skips.
  return Graph::Parse(R"(
# target path deps
dl_base  src/platform/base  glm::glm
dl_gfx   src/platform/gfx   dl_base PkgConfig::EPOXY
dl_core  src/core           dl_base nlohmann_json::nlohmann_json
dl_menus src/menus          dl_core dl_gfx
dl_art   src/menus/art      dl_gfx
)");
}

// Each case is one made-up file whose text goes straight through ReadIncludes, so nothing is read
// from disk and the paths need not exist.
TEST(LayeringCheck, FindsEachKindOfFaultAndPassesTheSoundIncludes) {
  struct Case {
    const char* what;
    std::string file;
    std::string text;
    std::string finding;  // a part of the one finding expected; empty: none
  };
  // Some cases pin down which rule answers. dl_menus gets PkgConfig::EPOXY through dl_gfx, so
  // <epoxy/gl.h> in Panel.cpp can only fail for going around the engine. The file of no module has
  // no text at all: its path alone is the finding.
  const Case kCases[] = {
      {"own module", "src/platform/gfx/Mesh.cpp", "#include \"platform/gfx/Mesh.h\"\n", ""},
      {"direct link", "src/platform/gfx/Mesh.cpp", "#include \"platform/base/Handle.h\"\n", ""},
      {"through a linked module", "src/menus/Panel.cpp", "  #  include \"platform/base/Handle.h\"\n", ""},
      {"library of a linked module", "src/menus/Panel.cpp", "#include <glm/glm.hpp>\n", ""},
      {"standard library", "src/core/Data.cpp", "#include <vector>\n#include <sys/stat.h>\n", ""},
      {"a comment is no include", "src/platform/base/A.h", "// #include \"core/Data.h\"\n", ""},
      {"engine includes game", "src/platform/gfx/Mesh.cpp", "#include <vector>\n#include \"core/Data.h\"\n",
       "Mesh.cpp:2 includes \"core/Data.h\": the engine includes game code (dl_core)"},
      {"not linked", "src/core/Data.cpp", "#include \"platform/gfx/Mesh.h\"\n",
       "of dl_gfx, which dl_core does not link"},
      {"upwards in the game", "src/core/Data.cpp", "#include \"menus/Panel.h\"\n",
       "of dl_menus, which dl_core does not link"},
      {"a sub-module is its own module", "src/menus/art/Zombie.cpp", "#include \"menus/Panel.h\"\n",
       "of dl_menus, which dl_art does not link"},
      {"library not linked", "src/platform/base/Log.cpp", "#include <nlohmann/json.hpp>\n",
       "dl_base links no nlohmann_json::nlohmann_json"},
      {"game reaches a library around the engine", "src/menus/Panel.cpp", "#include <epoxy/gl.h>\n",
       "game code reaches this library only through the engine"},
      {"header of no module", "src/core/Data.cpp", "#include \"bot/Brain.h\"\n",
       "belongs to no declared module"},
      {"file of no module", "src/bot/Brain.cpp", "", "src/bot/Brain.cpp belongs to no declared module"},
  };
  const Graph graph = SmallGraph();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Findings findings =
        layering::CheckIncludes(graph, {{c.file, layering::ReadIncludes(c.text)}}, "src");
    if (c.finding.empty()) {
      EXPECT_TRUE(findings.empty()) << Join(findings);
    } else {
      // Exactly one finding is required, so a case also fails if its include is reported under two
      // rules.
      ASSERT_EQ(findings.size(), 1u) << Join(findings);
      EXPECT_NE(findings[0].find(c.finding), std::string::npos) << findings[0];
    }
  }
}

TEST(LayeringCheck, FindsCyclesUnknownModulesAndEngineLinksToTheGame) {
  struct Case {
    const char* what;
    std::string extra;    // lines added to the small graph
    std::string finding;  // the one finding expected; empty: none
  };
  // The module on top reaches dl_gfx by two ways, through dl_menus and through dl_art, which must
  // not be taken for a cycle. In the cycle of two, dl_ads is declared first and so walked first;
  // dl_ads2 then links back to it, which is why the text starts and ends with dl_ads.
  const Case kCases[] = {
      {"the small graph", "", ""},
      {"a new module on top", "dl_bot src/bot dl_menus dl_art\n", ""},
      {"a cycle of two", "dl_ads src/ads dl_core dl_ads2\ndl_ads2 src/ads2 dl_ads\n",
       "cycle: dl_ads -> dl_ads2 -> dl_ads"},
      {"a module linking itself", "dl_loop src/loop dl_loop\n", "cycle: dl_loop -> dl_loop"},
      {"an unknown module", "dl_level src/level dl_core dl_combatt\n",
       "dl_level links dl_combatt, which is no declared module"},
      {"engine links game", "dl_app src/platform/app dl_gfx dl_menus\n",
       "dl_app (engine) links the game module dl_menus"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so modules added by one don't reach the next.
    Graph graph = SmallGraph();
    const Graph extra = Graph::Parse(c.extra);
    for (const auto& m : extra.modules()) graph.Add(m);
    const Findings findings = layering::CheckGraph(graph);
    if (c.finding.empty()) {
      EXPECT_TRUE(findings.empty()) << Join(findings);
    } else {
      ASSERT_EQ(findings.size(), 1u) << Join(findings);
      // Compared whole, unlike the include findings, so the order of the names in a cycle is
      // checked too.
      EXPECT_EQ(findings[0], c.finding);
    }
  }
}

TEST(LayeringCheck, ALongerCycleIsNamedFromWhereItCloses) {
  Graph graph = SmallGraph();
  // dl_core -> dl_x -> dl_y -> dl_core: the game's base reaching up through two modules.
  const Graph extra = Graph::Parse("dl_x src/x dl_y\ndl_y src/y dl_core\n");
  for (const auto& m : extra.modules()) graph.Add(m);
  // modules() gives read-only access, so the link back is added to copies, put into a second graph
  // in the same order. The order matters: dl_core is walked before dl_x and dl_y, so the cycle
  // closes on dl_core and its name comes first.
  Graph withBack;
  for (layering::Module m : graph.modules()) {
    if (m.name == "dl_core") m.deps.push_back("dl_x");
    withBack.Add(m);
  }
  const Findings findings = layering::CheckGraph(withBack);
  // dl_menus links dl_core as well, but by then dl_core is done, so the cycle is not reported a
  // second time.
  ASSERT_EQ(findings.size(), 1u) << Join(findings);
  EXPECT_EQ(findings[0], "cycle: dl_core -> dl_x -> dl_y -> dl_core");
}

}  // namespace

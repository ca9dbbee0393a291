// The levels file: the one the game ships holds ten playable levels, and broken copies of it are
// refused with one line naming the level and the field, never a crash or a read past a list.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Content.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"
#include "scenes/GameplayScene.h"
#include "scenes/GameplayWorld.h"
#include "scenes/LevelData.h"

namespace {

using json = nlohmann::json;

std::string ShippedText() {
  std::ifstream in(dl::ContentPath("levels.json"));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ErrorFor(const std::function<void(json&)>& breakIt) {
  json doc = json::parse(ShippedText());
  breakIt(doc);
  std::string error;
  EXPECT_FALSE(leveldata::Parse(doc.dump(), BuildableKinds(), &error).has_value());
  return error;
}

TEST(LevelDataTest, TheShippedLevelsArePlayable) {
  std::string error;
  const auto set = leveldata::Parse(ShippedText(), BuildableKinds(), &error);
  ASSERT_TRUE(set) << error;
  ASSERT_EQ(set->levels.size(), 10u);
  int lastTarget = 0;
  for (const leveldata::Level& l : set->levels) {
    SCOPED_TRACE("level " + std::to_string(l.number) + " " + l.name);
    // The place is walkable and every enemy the level wakes can reach the player's start (and the
    // player them): nobody is walled in.
    const dl::NavBuildResult nav = dl::NavMeshBuilder::Build(gameplay::LevelNavGeometry(l), gameplay::LevelNavSettings());
    ASSERT_TRUE(nav.ok()) << nav.message;
    dl::NavHit start;
    ASSERT_TRUE(nav.mesh->SamplePosition(l.spawn, 0.5f, start));
    for (int i = 0; i < leveldata::EnemiesWoken(l.number); ++i) {
      const dl::NavPath path = nav.mesh->FindPath(l.enemies[static_cast<size_t>(i)].position, l.spawn);
      EXPECT_EQ(path.status, dl::NavPathStatus::Complete) << l.enemies[static_cast<size_t>(i)].name;
    }
    // Never unreasonably short for what it asks: at least 15 s per enemy to kill.
    EXPECT_GE(l.time, 15 * l.killTarget);
    lastTarget = l.killTarget;
  }
  EXPECT_GE(lastTarget, 6) << "the last level asks the most";
}

TEST(LevelDataTest, BrokenCopiesAreRefusedWithTheLevelAndTheField) {
  struct Case {
    const char* what;
    std::function<void(json&)> breakIt;
    const char* message;
  };
  const Case cases[] = {
      {"a level missing", [](json& d) { d["levels"].erase(d["levels"].begin() + 6, d["levels"].end()); },
       "level 7: missing (the file holds 6 levels)"},
      {"a fractional limit", [](json& d) { d["levels"][3]["time"] = 12.5; },
       "level 4: time: must be a whole number of seconds above 0 (got 12.5)"},
      {"no time at all", [](json& d) { d["levels"][2]["time"] = 0; },
       "level 3: time: must be a whole number of seconds above 0 (got 0)"},
      {"a negative limit", [](json& d) { d["levels"][0]["time"] = -30; },
       "level 1: time: must be a whole number of seconds above 0 (got -30)"},
      {"the limit as text", [](json& d) { d["levels"][0]["time"] = "90"; }, "level 1: time: must be a number"},
      {"more kills than zombies woken", [](json& d) { d["levels"][7]["killTarget"] = 5; },
       "level 8: killTarget: is 5 but the level wakes only 4 zombies (the first 5 of EnemyMode2)"},
      {"armed enemies only, target short", [](json& d) { d["levels"][5]["killTarget"] = 2; },
       "level 6: killTarget: must be 3: the level wakes 3 armed enemies and no zombies (got 2)"},
      {"spawn inside a building", [](json& d) { d["levels"][1]["spawn"]["pos"] = {0, 0, 24}; },
       "level 2: spawn: the point (0, 0, 24) is off the walkable area"},
      {"spawn off the ground", [](json& d) { d["levels"][9]["spawn"]["pos"] = {0, 0, 90}; },
       "level 10: spawn: the point (0, 0, 90) is off the walkable area"},
      {"an unknown enemy kind", [](json& d) { d["levels"][4]["EnemyMode1"][2]["kind"] = "dragon"; },
       "level 5: EnemyMode1[2].kind: unknown enemy kind \"dragon\""},
      {"a short group", [](json& d) { d["levels"][8]["EnemyMode2"].erase(7); },
       "level 9: EnemyMode2: needs at least 8 enemies (has 7)"},
      {"an enemy without a place", [](json& d) { d["levels"][6]["EnemyMode2"][1].erase("pos"); },
       "level 7: EnemyMode2[1].pos: missing"},
      {"a group in the wrong place", [](json& d) { d["levels"][2]["EnemyMode2"] = d["levels"][2]["EnemyMode1"]; },
       "level 3: EnemyMode2: levels 1-5 use EnemyMode1"},
      {"a bad colour", [](json& d) { d["levels"][0]["ground"]["color"] = "green"; },
       "level 1: ground: color: must be a colour like \"#A0B0C0\" (got \"green\")"},
      {"a colour over two lines", [](json& d) { d["levels"][0]["ground"]["color"] = "#7A\n7A7"; },
       "level 1: ground: color: must be a colour like \"#A0B0C0\" (got \"#7A\\n7A7\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = ErrorFor(c.breakIt);
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
  std::string error;
  EXPECT_FALSE(leveldata::Parse("{\"levels\": [", BuildableKinds(), &error));
  EXPECT_EQ(error, "levels: the file is not valid JSON");
  EXPECT_FALSE(leveldata::LoadFile("/nonexistent/levels.json", BuildableKinds(), &error));
  EXPECT_EQ(error, "levels: cannot read /nonexistent/levels.json");
}

}  // namespace

// The levels file: the one the game ships holds ten playable levels, and broken copies of the
// test levels are refused with one line naming the level and the field, never a crash or a read
// past a list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Content.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"
#include "scenes/EnemyKinds.h"
#include "scenes/GameplayScene.h"
#include "scenes/GameplayWorld.h"
#include "scenes/LevelData.h"
#include "support/FixtureContent.h"
#include "support/RunProgram.h"

namespace {

using json = nlohmann::json;

// Reads the whole file into a string. A file that cannot be opened gives an empty string and no
// error, so a wrong path shows up only when the caller parses the text.
std::string Text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Goes to the shipped directory directly instead of through dl::ContentPath, which in this program
// leads to the test levels that ErrorFor breaks.
std::string ShippedText() {
  return Text(dltest::ShippedContentDir() / "levels.json");
}

// Applies one change to the test levels, expects the parser to refuse the result and returns its
// message. The document is read afresh on each call, so one case's damage never reaches the next.
// The refusal check is an EXPECT, so a wrongly accepted copy is reported and the caller still
// compares the message.
std::string ErrorFor(const std::function<void(json&)>& breakIt) {
  json doc = json::parse(Text(dl::ContentPath("levels.json")));
  breakIt(doc);
  std::string error;
  EXPECT_FALSE(leveldata::Parse(doc.dump(), BuildableKinds(), &error).has_value());
  return error;
}

// The enemy kinds the shipped enemies.json lists (this program reads the test kinds).
leveldata::Kinds ShippedKinds() {
  // Static, so the table is parsed once and the two lambdas can use it without a capture after
  // this function has returned. If the parse fails, both answer false and every enemy kind counts
  // as unknown.
  static const auto table = enemykinds::Parse(Text(dltest::ShippedContentDir() / "enemies.json"), nullptr);
  leveldata::Kinds kinds = BuildableKinds();
  // Just the two enemy predicates are replaced; whatever else BuildableKinds() fills in stays as
  // it is.
  kinds.enemy = [](std::string_view k) { return table && table->count(k) > 0; };
  kinds.zombie = [](std::string_view k) {
    // The count check comes first so that find() is never dereferenced at end() for an unknown
    // kind.
    return table && table->count(k) > 0 && table->find(k)->second.counter == enemykinds::Counter::kZombies;
  };
  return kinds;
}

// Parses the shipped file with the shipped kinds, then builds each level's navigation mesh from
// the same geometry and settings functions the gameplay code offers, and asks it for real paths.
TEST(LevelDataTest, TheShippedLevelsArePlayable) {
  std::string error;
  const auto set = leveldata::Parse(ShippedText(), ShippedKinds(), &error);
  ASSERT_TRUE(set) << error;
  ASSERT_EQ(set->levels.size(), 10u);
  int lastTarget = 0;
  for (const leveldata::Level& l : set->levels) {
    SCOPED_TRACE("level " + std::to_string(l.number) + " " + l.name);
    // The place is walkable and every enemy the level wakes can reach the player's start (and the
    // player them): nobody is walled in.
    const dl::NavBuildResult nav =
        dl::NavMeshBuilder::Build(gameplay::LevelNavGeometry(l), gameplay::LevelNavSettings());
    // Fatal on failure, because nav.mesh is dereferenced straight after.
    ASSERT_TRUE(nav.ok()) << nav.message;
    dl::NavHit start;
    ASSERT_TRUE(nav.mesh->SamplePosition(l.spawn, 0.5f, start));
    // The woken enemies are the first enemiesWoken of the list, so later ones are not checked. The
    // index stays in range because the parser refuses a group shorter than that number.
    for (int i = 0; i < l.enemiesWoken; ++i) {
      const dl::NavPath path = nav.mesh->FindPath(l.enemies[static_cast<size_t>(i)].position, l.spawn);
      EXPECT_EQ(path.status, dl::NavPathStatus::Complete) << l.enemies[static_cast<size_t>(i)].name;
    }
    // Never unreasonably short for what it asks: at least 15 s per enemy to kill.
    EXPECT_GE(l.time, 15 * l.killTarget);
    // Overwritten on each pass, so after the loop it holds the kill target of the last level in
    // the file.
    lastTarget = l.killTarget;
  }
  // Together with the time rule in the loop, a target of 6 means a limit of at least 6 * 15 = 90
  // s.
  EXPECT_GE(lastTarget, 6) << "the last level asks the most";
}

// Each case damages one thing in the test levels and gives the start of the error it must produce.
// Indexes in the changes count from 0 and levels in the messages from 1, so d["levels"][7] is
// level 8. Some expected numbers, such as the 4 zombies among level 8's first 5 enemies, come from
// the test levels and must change with them.
TEST(LevelDataTest, BrokenCopiesAreRefusedWithTheLevelAndTheField) {
  struct Case {
    const char* what;
    std::function<void(json&)> breakIt;
    // The start of the expected error, not always all of it: a case may leave out the tail.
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
      {"the limit as text", [](json& d) { d["levels"][0]["time"] = "90"; },
       "level 1: time: must be a number"},
      {"more kills than zombies woken", [](json& d) { d["levels"][7]["killTarget"] = 5; },
       "level 8: killTarget: is 5 but the level wakes only 4 zombies (the first 5 of EnemyMode2)"},
      {"armed enemies only, target short", [](json& d) { d["levels"][5]["killTarget"] = 2; },
       "level 6: killTarget: must be 3: the level wakes 3 armed enemies and no zombies (got 2)"},
      {"spawn inside a building",
       [](json& d) {
         d["levels"][1]["spawn"]["pos"] = {16, 0, -4};
       },
       "level 2: spawn: the point (16, 0, -4) is off the walkable area"},
      {"spawn off the ground",
       [](json& d) {
         // The height of 0 is allowed, so it is the walkable check that refuses this point, not
         // the height range.
         d["levels"][9]["spawn"]["pos"] = {0, 0, 90};
       },
       "level 10: spawn: the point (0, 0, 90) is off the walkable area"},
      {"an unknown enemy kind", [](json& d) { d["levels"][4]["EnemyMode1"][2]["kind"] = "dragon"; },
       "level 5: EnemyMode1[2].kind: unknown enemy kind \"dragon\""},
      {"a short group",
       [](json& d) { d["levels"][8]["EnemyMode2"] = json::array({d["levels"][8]["EnemyMode2"][0]}); },
       "level 9: EnemyMode2: needs at least the 4 enemies the level wakes (has 1)"},
      {"no enemy woken", [](json& d) { d["levels"][1]["enemiesWoken"] = 0; },
       "level 2: enemiesWoken: must be a whole number above 0 (got 0)"},
      {"a level lost from the end", [](json& d) { d["levels"].erase(9); },
       "level 10: missing (the file holds 9 levels)"},
      {"a level more than the count", [](json& d) { d["levels"].push_back(d["levels"][0]); },
       "levels: holds 11 levels; levelCount says 10"},
      {"more levels than the screen holds", [](json& d) { d["levelCount"] = 21; },
       "levels: levelCount: must be a whole number from 1 to 20 (got 21)"},
      {"an enemy without a place", [](json& d) { d["levels"][6]["EnemyMode2"][1].erase("pos"); },
       "level 7: EnemyMode2[1].pos: missing"},
      {"a group in the wrong place",
       [](json& d) { d["levels"][2]["EnemyMode2"] = d["levels"][2]["EnemyMode1"]; },
       "level 3: EnemyMode2: levels 1-5 use EnemyMode1"},
      {"a bad colour", [](json& d) { d["levels"][0]["ground"]["color"] = "green"; },
       "level 1: ground: color: must be a colour like \"#A0B0C0\" (got \"green\")"},
      {"a colour over two lines", [](json& d) { d["levels"][0]["ground"]["color"] = "#7A\n7A7"; },
       "level 1: ground: color: must be a colour like \"#A0B0C0\" (got \"#7A\\n7A7\")"},
      // Hostile numbers: each is refused before it is narrowed or reaches the physics.
      {"a yaw past a float", [](json& d) { d["levels"][2]["EnemyMode1"][0]["yaw"] = 1e308; },
       "level 3: EnemyMode1[0].yaw: must be from -720 to 720 (got 1e+308)"},
      {"a spawn under the ground",
       [](json& d) {
         // Here the height check answers, with its own message, instead of the walkable check.
         d["levels"][0]["spawn"]["pos"] = {0, -1000, -15};
       },
       "level 1: spawn: pos: must stand on the ground (y from -0.5 to 0.5, got -1000)"},
      {"an enemy in the sky",
       [](json& d) {
         d["levels"][6]["EnemyMode2"][2]["pos"] = {0, 40, 14};
       },
       "level 7: EnemyMode2[2].pos: must stand on the ground"},
      {"a waypoint past a float",
       [](json& d) {
         // A float ends near 3.4e38, so 1e39 is an ordinary double that would overflow when
         // narrowed.
         d["levels"][0]["waypoints"][1] = {1e39, 0, 0};
       },
       "level 1: waypoints[1]: must be a list of 3 numbers from -1000 to 1000"},
      {"a light key past a float",
       [](json& d) {
         // The list's length is fine; the key's value is what is refused, under the same message
         // as a wrong length.
         d["levels"][3]["light"]["curve"][0] = {0, 1e39};
       },
       "level 4: light: curve: must be a list of 2 to 256 [time, value] keys"},
      {"a street of no width",
       [](json& d) {
         d["levels"][4]["streets"][0]["size"] = {0, 40};
       },
       "level 5: streets[0].size: both sides must be above 0"},
      {"negative fog",
       [](json& d) {
         // The double braces make a JSON object with one key, which replaces the level's whole sky
         // entry.
         d["levels"][1]["sky"] = {{"fogDensity", -1}};
       },
       "level 2: sky: fogDensity: must be from 0 to 1 (got -1)"},
      {"fifty thousand buildings",
       [](json& d) {
         // Emptied first, so the count in the message is exactly 50000.
         d["levels"][1]["buildings"] = json::array();
         for (int i = 0; i < 50000; ++i)
           d["levels"][1]["buildings"].push_back({{"pos", {18, 0, 18}}, {"size", {1, 1, 1}}});
       },
       "level 2: buildings: holds 50000 entries; at most 256"},
      {"a hundred thousand enemies",
       [](json& d) {
         // A reference, so the copies of the first enemy go into the document itself. The group's
         // own enemies count towards the 100000.
         json& group = d["levels"][0]["EnemyMode1"];
         while (group.size() < 100000) group.push_back(group[0]);
       },
       "level 1: EnemyMode1: holds 100000 entries; at most 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = ErrorFor(c.breakIt);
    // rfind from position 0 can match only at the very start, which makes this a prefix test; an
    // empty error fails it.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    // Matters most for the colour with a line break in it, which must come back escaped as a
    // backslash and an n.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
  std::string error;
  // Text cut off in the middle must come back as an error, not as an exception from the JSON
  // library.
  EXPECT_FALSE(leveldata::Parse("{\"levels\": [", BuildableKinds(), &error));
  EXPECT_EQ(error, "levels: the file is not valid JSON");
  EXPECT_FALSE(leveldata::LoadFile("/nonexistent/levels.json", BuildableKinds(), &error));
  EXPECT_EQ(error, "levels: cannot read /nonexistent/levels.json");
}

// Only a regular file of a sane size is read: a FIFO would block the start for ever, and a link
// to a device or a runaway file would read gigabytes.
TEST(LevelDataTest, OnlyARegularFileOfASaneSizeIsRead) {
  namespace fs = std::filesystem;
  const fs::path dir = dltest::FreshTestDir("deadline-levelfile");
  const fs::path fifo = dir / "fifo.json", device = dir / "zero.json", huge = dir / "huge.json";
  // Nothing ever writes to this FIFO, so a plain open for reading would hang the test instead of
  // failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", device);
  // 4 << 20 is 4194304, so the file is a single byte over the limit. The temporary stream closes
  // at the end of the statement, so the full size is on disk before LoadFile looks.
  std::ofstream(huge) << std::string((4u << 20) + 1, ' ');
  struct Case {
    fs::path path;
    std::string message;
  };
  for (const Case& c : {Case{fifo, "levels: " + fifo.string() + " is not a regular file"},
                        Case{device, "levels: " + device.string() + " is not a regular file"},
                        Case{huge, "levels: " + huge.string() + " is larger than 4194304 bytes"}}) {
    std::string error;
    EXPECT_FALSE(leveldata::LoadFile(c.path.string(), BuildableKinds(), &error));
    // Compared in full, so the blank oversized file must be refused for its size and not for being
    // invalid JSON.
    EXPECT_EQ(error, c.message);
  }
  // Removes the link to the device, not the device it points to.
  fs::remove_all(dir);
}

}  // namespace

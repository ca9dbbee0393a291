// The enemy kinds file: broken records are refused with one line naming the kind and the field,
// and a kind added to the file is a kind the levels may use, built with its own tuning.
#include "scenes/EnemyKinds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/FixtureContent.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Builds a complete, valid record that the tests below use as a starting point. The parse tests
// hand it over as it is or with one field spoiled, and the program test adds it to the content as
// a new kind. Its numbers matter to the cases: chaseRadius 20 is what a catchRadius of 30
// overshoots, while 2.1 stays below it.
json Zombie() {
  return {{"archetype", "zombie"}, {"look", "zombie"},   {"kills", "zombies"},
          {"walkSpeed", 1.2},      {"runSpeed", 3.1},    {"chaseRadius", 20},
          {"catchRadius", 2.1},    {"attackDamage", 15}, {"hitPoints", 250}};
}

TEST(EnemyKindsTest, ARecordFillsItsTuningAndLeavesOutFieldsAtTheArchetypesDefaults) {
  // "brute" sets its tuning fields, while "guard" gives just the archetype, look and kills, so its
  // hitPoints has to come from somewhere other than the file.
  json doc = {
      {"kinds",
       {{"brute", Zombie()}, {"guard", {{"archetype", "gunman"}, {"look", "soldier"}, {"kills", "none"}}}}}};
  std::string error;
  const auto table = enemykinds::Parse(doc.dump(), &error);
  ASSERT_TRUE(table) << error;
  const enemykinds::EnemyKind& brute = table->at("brute");
  EXPECT_EQ(brute.archetype, enemykinds::Archetype::kZombie);
  EXPECT_EQ(brute.counter, enemykinds::Counter::kZombies);
  EXPECT_FLOAT_EQ(brute.runSpeed, 3.1f);
  EXPECT_FLOAT_EQ(brute.catchRadius, 2.1f);
  EXPECT_FLOAT_EQ(brute.attackDamage, 15.0f);
  EXPECT_FLOAT_EQ(brute.hitPoints, 250.0f);
  const enemykinds::EnemyKind& guard = table->at("guard");
  EXPECT_EQ(guard.look, enemykinds::Look::kSoldier);
  EXPECT_EQ(guard.counter, enemykinds::Counter::kNone);
  // Compared with a default-constructed EnemyKind rather than a number, so changing the default
  // needs no change here.
  EXPECT_FLOAT_EQ(guard.hitPoints, enemykinds::EnemyKind{}.hitPoints);
}

TEST(EnemyKindsTest, BrokenRecordsAreRefusedWithTheKindAndTheField) {
  struct Case {
    const char* what;
    std::function<void(json&)> breakIt;
    const char* message;
  };
  // Each entry spoils one thing in a record that is otherwise valid, so the refusal can come from
  // that alone. "shooters" is refused because a zombie's kills must be "zombies"; 1e308 is valid
  // JSON and a finite double, yet far above the limit of 1000.
  const Case cases[] = {
      {"no archetype", [](json& k) { k.erase("archetype"); }, "kind \"brute\": archetype: missing"},
      {"an unknown archetype", [](json& k) { k["archetype"] = "dragon"; },
       "kind \"brute\": archetype: must be \"zombie\", \"shooter\" or \"gunman\" (got \"dragon\")"},
      {"an unknown look", [](json& k) { k["look"] = "clown"; },
       "kind \"brute\": look: must be \"zombie\" or \"soldier\""},
      {"a counter its death never raises", [](json& k) { k["kills"] = "shooters"; },
       "kind \"brute\": kills: must be \"zombies\""},
      {"a speed of 0", [](json& k) { k["runSpeed"] = 0; },
       "kind \"brute\": runSpeed: must be above 0 and at most 50 (got 0)"},
      {"a huge radius", [](json& k) { k["chaseRadius"] = 1e308; },
       "kind \"brute\": chaseRadius: must be above 0 and at most 1000"},
      {"a speed as text", [](json& k) { k["walkSpeed"] = "fast"; },
       "kind \"brute\": walkSpeed: must be a number"},
      {"catching beyond the chase", [](json& k) { k["catchRadius"] = 30; },
       "kind \"brute\": catchRadius: must be less than chaseRadius"},
      {"not an object", [](json& k) { k = 3; }, "kind \"brute\": kind: must be an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case, since breakIt edits it in place and may even replace it whole,
    // as `k = 3` does.
    json kind = Zombie();
    c.breakIt(kind);
    std::string error;
    EXPECT_FALSE(enemykinds::Parse(json{{"kinds", {{"brute", kind}}}}.dump(), &error));
    // rfind with position 0 matches only at the start, so an expected message may stop early, for
    // example before the "(got ...)" part.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
  // With no kind to name, the message starts with "kinds:" for an empty table and "enemies:" for
  // text that does not parse; both are compared in full.
  std::string error;
  EXPECT_FALSE(enemykinds::Parse("{\"kinds\": {}}", &error));
  EXPECT_EQ(error, "kinds: must name at least one enemy kind");
  EXPECT_FALSE(enemykinds::Parse("[1", &error));
  EXPECT_EQ(error, "enemies: the file is not valid JSON");
}

// The real program on a copy of the content.
class EnemyKindsProgramTest : public ::testing::Test {
 protected:
  // Works on a private copy, so the edits never reach the shared fixture content.
  void SetUp() override {
    dir = dltest::FreshTestDir("deadline-kinds");
    fs::copy(dltest::FixtureContentDir(), dir / "content", fs::copy_options::recursive);
    kinds = json::parse(std::ifstream(dir / "content" / "enemies.json"));
    levels = json::parse(std::ifstream(dir / "content" / "levels.json"));
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes both documents out before launching, so a test edits `kinds` or `levels` and calls this
  // again. Each temporary stream closes at the end of its statement, so the files are complete
  // when the program starts. The save folder is shared by all runs of one test.
  dltest::ProgramRun Play(const std::string& args) {
    std::ofstream(dir / "content" / "enemies.json") << kinds.dump();
    std::ofstream(dir / "content" / "levels.json") << levels.dump();
    return dltest::RunDeadline("--headless --trace --data-dir " + (dir / "save").string() + " " + args,
                               "DEADLINE_CONTENT_DIR=" + (dir / "content").string());
  }

  fs::path dir;
  json kinds, levels;
};

TEST_F(EnemyKindsProgramTest, ALevelMayUseAKindTheFileAddsAndNoOther) {
  // The three runs build on each other: this level keeps asking for "brute", which is first absent
  // from the kinds, then added, then given bad hitPoints. Index 0 in the levels array is "level 1"
  // in the message.
  levels["levels"][0]["EnemyMode1"][0]["kind"] = "brute";
  dltest::ProgramRun run = Play("--level 1 --seconds 1");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("level 1: EnemyMode1[0].kind: unknown enemy kind \"brute\""), std::string::npos)
      << run.output;

  kinds["kinds"]["brute"] = Zombie();
  run = Play("--level 1 --seconds 3");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Game Start"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("enemy: unknown kind"), std::string::npos) << run.output;

  kinds["kinds"]["brute"]["hitPoints"] = -5;
  run = Play("--level 1 --seconds 1");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("data/enemies.json: kind \"brute\": hitPoints: must be above 0"),
            std::string::npos)
      << run.output;
}

}  // namespace

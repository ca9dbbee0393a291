// The real program started straight into a level (`--level N`), headless: each level stands up,
// bad level numbers and broken level and weapon files are refused, and a level ends by each of its three
// roads: the clock, the player's death, and the kill target reached by firing at the crosshair.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/FixtureContent.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// Each test works in its own directory, wiped afterwards: saves go under "save" and altered copies
// of the content under "content". Runs within one test share both, so a later run starts from
// whatever an earlier one left there.
class LevelRoadsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = dltest::FreshTestDir("deadline-levels"); }
  void TearDown() override { fs::remove_all(dir); }

  // The common switches come first and args are appended, so callers pass only what differs. The
  // save folder is the same on every call, which is what lets SavedRecord find the result
  // afterwards. env may be a plain NAME=value pair or a longer prefix ending in one, as in the
  // FIFO test.
  dltest::ProgramRun Play(const std::string& args, const std::string& env = "") {
    return dltest::RunDeadline("--headless --trace --data-dir " + (dir / "save").string() + " " + args, env);
  }
  // The record is JSON stored as a string inside JSON, so it is parsed twice. A missing file or
  // key throws, which fails the test. Call it only after a run has ended.
  nlohmann::json SavedRecord() const {
    std::ifstream in(dir / "save" / "prefs.json");
    const nlohmann::json prefs = nlohmann::json::parse(in);
    return nlohmann::json::parse(prefs.at("GameData").get<std::string>());
  }
  static bool Has(const dltest::ProgramRun& r, const std::string& what) {
    return r.output.find(what) != std::string::npos;
  }

  fs::path dir;
};

TEST_F(LevelRoadsTest, EveryLevelStartsAndBadLevelNumbersAreRefused) {
  for (int n = 1; n <= 10; ++n) {
    const auto run = Play("--level " + std::to_string(n) + " --seconds 3");
    EXPECT_EQ(run.exitCode, 0) << "level " << n << "\n" << run.output;
    EXPECT_TRUE(Has(run, "scene GameplayZ")) << n;
    EXPECT_TRUE(Has(run, "Game Start")) << n;
  }
  // The values sit just outside both ends of the range, then below zero, then a word, a fraction
  // and nothing at all. The quotes around the value keep the empty one as an argument of its own.
  for (const char* bad : {"0", "11", "-1", "two", "3.5", ""}) {
    const auto run = dltest::RunDeadline(std::string("--headless --level '") + bad + "'");
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_TRUE(Has(run, "--level wants a level number from 1 to 10")) << run.output;
  }
}

TEST_F(LevelRoadsTest, ABrokenContentFileIsRefusedWithTheRecordAndField) {
  struct Case {
    const char* file;
    std::function<void(nlohmann::json&)> breakIt;
    const char* message;
  };
  // The two files count their records differently in messages: levels[3] is reported as level 4,
  // while weapons[2] is reported as weapon 2. The first message ends in a newline, so it also pins
  // the end of the line; the second matches only the start.
  const Case cases[] = {
      {"levels.json", [](nlohmann::json& d) { d["levels"][3]["time"] = 12.5; },
       "deadline: data/levels.json: level 4: time: must be a whole number of seconds above 0 (got 12.5)\n"},
      {"weapons.json", [](nlohmann::json& d) { d["weapons"][2]["model"] = "laser"; },
       "deadline: data/weapons.json: weapon 2: model: unknown weapon model \"laser\""},
  };
  const fs::path content = dir / "content";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Copying onto existing files is an error with these options, and the second case needs an
    // intact levels.json, so each case starts from a fresh copy.
    fs::remove_all(content);
    fs::copy(dltest::FixtureContentDir(), content, fs::copy_options::recursive);
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(content / c.file));
    c.breakIt(doc);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the program starts.
    std::ofstream(content / c.file) << doc.dump();
    const auto run = Play("--level 1 --seconds 1", "DEADLINE_CONTENT_DIR=" + content.string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Has(run, c.message)) << run.output;
    EXPECT_FALSE(Has(run, "scene ")) << "nothing is played";
  }

  // A FIFO in the file's place would block the start for ever; it is refused at once.
  fs::remove(content / "levels.json");
  // mkfifo fails when the name is taken, hence the removal just before. The folder is the one the
  // loop left, with weapons.json still broken, and the levels message must appear even so.
  ASSERT_EQ(::mkfifo((content / "levels.json").c_str(), 0600), 0);
  const auto fifo = Play("--level 1 --seconds 1", "DEADLINE_CONTENT_DIR=" + content.string());
  EXPECT_EQ(fifo.exitCode, 2);
  EXPECT_TRUE(Has(fifo, "deadline: data/levels.json: levels: " + (content / "levels.json").string() +
                            " is not a regular file\n"))
      << fifo.output;
}

// A FIFO in place of any content file the start reads never blocks it: the optional ones fall
// back to their built-in values, the checked ones are refused.
TEST_F(LevelRoadsTest, AContentFileThatIsAFifoNeverBlocksTheStart) {
  // An exit code of 0 marks a file with a fallback and 2 one that is refused; says is a piece of
  // the output that shows which happened.
  struct Case {
    const char* file;
    const char* args;
    int exitCode;
    const char* says;
  };
  // The menus case names no level and runs 11 s, long enough to get past the 10 s launch loading
  // screen. The ads case expects no fallback message, only that the level starts.
  const Case cases[] = {
      {"menus.json", "--seconds 11", 0, "using the built-in menu texts"},
      {"gamedata.json", "--level 1 --seconds 1", 0, "using built-in starting values"},
      {"ad_manager.json", "--level 1 --seconds 1", 0, "using the built-in ad manager values"},
      {"ads.json", "--level 1 --seconds 1", 0, "Game Start"},
      {"enemies.json", "--level 1 --seconds 1", 2, "enemies.json is not a regular file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path content = dir / "content";
    fs::remove_all(content);
    fs::copy(dltest::FixtureContentDir(), content, fs::copy_options::recursive);
    fs::remove(content / c.file);
    ASSERT_EQ(::mkfifo((content / c.file).c_str(), 0600), 0);
    // If the start did block, timeout would end it after 60 s with a different exit code, so the
    // case fails instead of hanging the suite. env is needed because timeout would otherwise take
    // the assignment for the command to run.
    const auto run = Play(c.args, "timeout 60 env DEADLINE_CONTENT_DIR=" + content.string());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_TRUE(Has(run, c.says)) << run.output;
  }
}

TEST_F(LevelRoadsTest, AFileOfThreeLevelsIsAGameOfThree) {
  const fs::path content = dir / "content";
  fs::copy(dltest::FixtureContentDir(), content, fs::copy_options::recursive);
  nlohmann::json doc = nlohmann::json::parse(std::ifstream(content / "levels.json"));
  // Erasing from index 3 keeps levels 1 to 3; levelCount has to be lowered with it, as the last
  // part of this test shows.
  doc["levels"].erase(doc["levels"].begin() + 3, doc["levels"].end());
  doc["levelCount"] = 3;
  std::ofstream(content / "levels.json") << doc.dump();
  const std::string env = "DEADLINE_CONTENT_DIR=" + content.string();
  const auto beyond = Play("--level 4 --seconds 1", env);
  EXPECT_EQ(beyond.exitCode, 2);
  EXPECT_TRUE(Has(beyond, "--level wants a level number from 1 to 3, got '4'")) << beyond.output;
  // The bot gets a save folder of its own, so it starts with no progress from the run above, and a
  // fixed seed makes its play repeatable.
  const auto bot =
      dltest::RunDeadline("--headless --autoplay --seed 1 --data-dir " + (dir / "bot").string(), env);
  EXPECT_EQ(bot.exitCode, 0) << bot.output;
  EXPECT_TRUE(Has(bot, "autoplay: level 3 complete")) << bot.output;
  EXPECT_TRUE(Has(bot, "autoplay: 3/3 levels complete")) << bot.output;
  EXPECT_FALSE(Has(bot, "level 4")) << "the last level has no next one";

  doc["levelCount"] = 4;  // a level lost from the end of the file
  std::ofstream(content / "levels.json") << doc.dump();
  const auto lost = Play("--level 1 --seconds 1", env);
  EXPECT_EQ(lost.exitCode, 2);
  EXPECT_TRUE(Has(lost, "data/levels.json: level 4: missing (the file holds 3 levels)")) << lost.output;
}

TEST_F(LevelRoadsTest, AnIdlePlayerRunsOutOfTimeWhereNoZombieComes) {
  // About 10 s of objectives and the 30 s clock end near 40 s, leaving 5 s for the failed panel to
  // appear.
  const auto run = Play("--level 2 --seconds 45");  // its zombies pace the far side; 30 s on the clock
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Has(run, "Level Failed"));
  EXPECT_FALSE(Has(run, "Player died"));
}

TEST_F(LevelRoadsTest, AnIdlePlayerOnTheFarmRoadIsKilled) {
  const auto run = Play("--level 1 --seconds 80");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t died = run.output.find("Player died");
  ASSERT_NE(died, std::string::npos);
  // The search begins at the death, so a failure logged earlier would not satisfy it.
  EXPECT_NE(run.output.find("Level Failed", died), std::string::npos) << "the death opens the failed panel";
}

TEST_F(LevelRoadsTest, FiringDownTheFarmRoadClearsLevelOne) {
  // The farmhand walks up the road into the crosshair; the player keeps pulling the trigger.
  const fs::path script = dir / "fire.txt";
  {
    // The inner block closes the stream, so the script is completely written before the program
    // reads it.
    std::ofstream out(script);
    // Shots run from 10.5 s, just after the objectives give way by themselves, to 10.5 + 399 * 0.1
    // = 50.4 s, inside the 60 s run.
    for (int i = 0; i < 400; ++i) out << 10.5 + i * 0.1 << " fire\n";
  }
  const auto run = Play("--level 1 --seconds 60 --script " + script.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Has(run, "LEVEL COMPLETE")) << run.output;
  EXPECT_FALSE(Has(run, "Level Failed"));
  const nlohmann::json record = SavedRecord();
  EXPECT_EQ(record.at("LevelCompleted"), 1) << "level 2 opens";
  EXPECT_EQ(record.at("Coins"), 300 + 50) << "one zombie pays 50 coins on top of the starting purse";
}

}  // namespace

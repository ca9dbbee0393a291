// The autoplay bot on the real program: it plays all ten levels headless and exits 0, says so
// line by line, repeats itself with the same seed, and starts from whatever record it finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> BotLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  std::string l;
  while (std::getline(in, l))
    if (l.rfind("autoplay: ", 0) == 0) lines.push_back(l);
  return lines;
}

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = dltest::FreshTestDir("deadline-autoplay"); }
  void TearDown() override { fs::remove_all(dir); }
  dltest::ProgramRun Play(const std::string& folder, unsigned seed) {
    return dltest::RunDeadline("--headless --autoplay --seed " + std::to_string(seed) + " --data-dir " +
                               (dir / folder).string());
  }
  fs::path dir;
};

TEST_F(AutoplayTest, PlaysAllTenLevelsInOrderAndRepeatsWithTheSameSeed) {
  const dltest::ProgramRun first = Play("first", 5);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<std::string> lines = BotLines(first.output);
  ASSERT_FALSE(lines.empty()) << first.output;
  EXPECT_EQ(lines.back(), "autoplay: 10/10 levels complete");
  // Every attempt gets a line; the completions come in level order.
  const std::regex complete(R"(autoplay: level (\d+) complete in \d+\.\d s \(kills \d+/\d+, health \d+, coins \+\d+\))");
  const std::regex failed(R"(autoplay: level (\d+) failed: .+)");
  int next = 1;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_match(lines[i], m, complete)) {
      EXPECT_EQ(std::stoi(m[1]), next) << lines[i];
      ++next;
    } else {
      EXPECT_TRUE(std::regex_match(lines[i], m, failed)) << lines[i];
      EXPECT_EQ(std::stoi(m[1]), next) << lines[i];
    }
  }
  EXPECT_EQ(next, 11);

  // The game kept the progress the bot made.
  std::ifstream prefs(dir / "first" / "prefs.json");
  const nlohmann::json store = nlohmann::json::parse(prefs);
  EXPECT_EQ(nlohmann::json::parse(store["GameData"].get<std::string>())["LevelCompleted"], 10);

  const dltest::ProgramRun again = Play("second", 5);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(BotLines(again.output), lines) << "the same seed plays the same game";
}

TEST_F(AutoplayTest, StartsFromTheRecordInTheDataFolder) {
  // A player who has finished the game and saved up: the bot still plays 1 to 10, and may shop.
  fs::create_directories(dir / "rich");
  const nlohmann::json record = {{"LevelCompleted", 10},
                                 {"WeaponSelected", 0},
                                 {"CheckUnlockWeapon", {true, false, false, false, false}},
                                 {"Coins", 2500}};
  std::ofstream(dir / "rich" / "prefs.json") << nlohmann::json{{"GameData", record.dump()}}.dump();
  const dltest::ProgramRun run = Play("rich", 3);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> lines = BotLines(run.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("autoplay: level 1 ", 0), 0u) << lines.front();
  EXPECT_EQ(lines.back(), "autoplay: 10/10 levels complete");
  std::ifstream prefs(dir / "rich" / "prefs.json");
  const nlohmann::json saved = nlohmann::json::parse(nlohmann::json::parse(prefs)["GameData"].get<std::string>());
  EXPECT_TRUE(saved["CheckUnlockWeapon"][3].get<bool>()) << "bought the best weapon the purse allowed";
}

// `--level 3` starts the bot in level 3: its lines name level 3. Open in the record, the level
// counts and the run goes on from there (round again through the menus for levels 1 and 2); locked,
// it plays as its video would open it, records nothing, and the run ends there, since the next
// level stays locked.
TEST_F(AutoplayTest, StartedInALevelTheLinesNameItAndALockedOneRecordsNothing) {
  struct Case {
    const char* name;
    int levelCompleted;  // in the record at launch
    int exitCode;
    std::vector<int> completedInOrder;
    int levelCompletedAfter;
  };
  for (const Case& c :
       {Case{"open", 2, 0, {3, 4, 5, 6, 7, 8, 9, 10, 1, 2}, 10}, Case{"locked", 0, 1, {3}, 0}}) {
    SCOPED_TRACE(c.name);
    fs::create_directories(dir / c.name);
    const nlohmann::json record = {{"LevelCompleted", c.levelCompleted}, {"Coins", 300}};
    std::ofstream(dir / c.name / "prefs.json") << nlohmann::json{{"GameData", record.dump()}}.dump();
    const dltest::ProgramRun run = dltest::RunDeadline(
        "--headless --autoplay --seed 5 --level 3 --data-dir " + (dir / c.name).string(), "timeout 120");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    const std::vector<std::string> lines = BotLines(run.output);
    ASSERT_FALSE(lines.empty()) << run.output;
    const std::regex complete(R"(autoplay: level (\d+) complete in .*)");
    std::vector<int> completed;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      std::smatch m;
      if (std::regex_match(lines[i], m, complete)) completed.push_back(std::stoi(m[1]));
    }
    EXPECT_EQ(completed, c.completedInOrder) << run.output;
    EXPECT_EQ(lines.back(), "autoplay: " + std::to_string(c.completedInOrder.size()) + "/10 levels complete");
    std::ifstream prefs(dir / c.name / "prefs.json");
    const nlohmann::json store = nlohmann::json::parse(prefs);
    EXPECT_EQ(nlohmann::json::parse(store["GameData"].get<std::string>())["LevelCompleted"],
              c.levelCompletedAfter);
    EXPECT_EQ(store.contains("LevelReached"), c.levelCompletedAfter > c.levelCompleted);
  }
}

TEST_F(AutoplayTest, AFailedLevelIsRestartedUpToThreeTimesThenTheRunEndsNonZero) {
  // Level 2 cut to a limit nobody can meet.
  const fs::path content = dir / "content";
  fs::copy(fs::path(DEADLINE_SOURCE_DIR) / "data", content, fs::copy_options::recursive);
  nlohmann::json doc = nlohmann::json::parse(std::ifstream(content / "levels.json"));
  doc["levels"][1]["time"] = 3;
  std::ofstream(content / "levels.json") << doc.dump();
  const dltest::ProgramRun run = dltest::RunDeadline(
      "--headless --autoplay --seed 2 --data-dir " + (dir / "short").string(), "DEADLINE_CONTENT_DIR=" + content.string());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  const std::vector<std::string> lines = BotLines(run.output);
  ASSERT_EQ(lines.size(), 5u) << run.output;
  EXPECT_EQ(lines[0].rfind("autoplay: level 1 complete in ", 0), 0u) << lines[0];
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(lines[i], "autoplay: level 2 failed: time up");
  EXPECT_EQ(lines[4], "autoplay: 1/10 levels complete");
}

}  // namespace

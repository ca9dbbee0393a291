// The autoplay bot on the real program: it plays all ten levels headless and exits 0, says so
// line by line, repeats itself with the same seed and skill, starts from whatever record it
// finds, and always ends, with the count last.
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

// Keeps the lines that start with the bot's prefix and drops the program's other output. Calling
// rfind with position 0 tests the start of the line only, so the prefix further along a line does
// not count.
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
  dltest::ProgramRun Play(const std::string& folder, unsigned seed, const std::string& more = "") {
    return dltest::RunDeadline("--headless --autoplay --seed " + std::to_string(seed) + " --data-dir " +
                               (dir / folder).string() + " " + more);
  }
  // A copy of the shipped content with one level's time changed.
  fs::path ContentWithTime(int level, int seconds) {
    const fs::path content = dir / ("content-" + std::to_string(level) + "-" + std::to_string(seconds));
    fs::copy(fs::path(DEADLINE_SOURCE_DIR) / "data", content, fs::copy_options::recursive);
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(content / "levels.json"));
    doc["levels"][level - 1]["time"] = seconds;
    std::ofstream(content / "levels.json") << doc.dump();
    return content;
  }
  static double FirstLevelSeconds(const std::vector<std::string>& lines) {
    std::smatch m;
    static const std::regex done(R"(autoplay: level 1 complete in (\d+\.\d) s.*)");
    for (const std::string& l : lines)
      if (std::regex_match(l, m, done)) return std::stod(m[1]);
    return -1.0;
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
  const std::regex complete(
      R"(autoplay: level (\d+) complete in \d+\.\d s \(kills \d+/\d+, health \d+, coins \+\d+\))");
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
  const nlohmann::json saved =
      nlohmann::json::parse(nlohmann::json::parse(prefs)["GameData"].get<std::string>());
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
  const fs::path content = ContentWithTime(2, 3);
  const dltest::ProgramRun run =
      dltest::RunDeadline("--headless --autoplay --seed 2 --data-dir " + (dir / "short").string(),
                          "DEADLINE_CONTENT_DIR=" + content.string());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  const std::vector<std::string> lines = BotLines(run.output);
  ASSERT_EQ(lines.size(), 5u) << run.output;
  EXPECT_EQ(lines[0].rfind("autoplay: level 1 complete in ", 0), 0u) << lines[0];
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(lines[i], "autoplay: level 2 failed: time up");
  EXPECT_EQ(lines[4], "autoplay: 1/10 levels complete");
}

TEST_F(AutoplayTest, EndsWithTheCountWhateverALevelsTimeIs) {
  // Levels whose time runs out round the moment the bot's last kill lands: a level that never
  // lets the bot go is given up as stuck. Whatever happens, the run ends by itself (the timeout
  // is far beyond any attempt's limit), the count comes last and the status agrees with it.
  for (const auto& [level, seconds] :
       {std::pair{1, 3}, std::pair{1, 4}, std::pair{3, 15}, std::pair{6, 15}}) {
    SCOPED_TRACE("level " + std::to_string(level) + " in " + std::to_string(seconds) + " s");
    const fs::path content = ContentWithTime(level, seconds);
    const std::string folder = "short-" + std::to_string(level) + "-" + std::to_string(seconds);
    const dltest::ProgramRun run =
        dltest::RunDeadline("--headless --autoplay --seed 2 --data-dir " + (dir / folder).string(),
                            "DEADLINE_CONTENT_DIR=" + content.string() + " timeout -s KILL 120");
    const std::vector<std::string> lines = BotLines(run.output);
    ASSERT_FALSE(lines.empty()) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines.back(), m, std::regex(R"(autoplay: (\d+)/10 levels complete)")))
        << lines.back();
    EXPECT_EQ(run.exitCode, m[1] == "10" ? 0 : 1) << run.output;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_EQ(lines[i].find("levels complete"), std::string::npos) << "one count, at the end";
  }
}

TEST_F(AutoplayTest, TheSkillSetsHowWellTheBotPlaysAndASkillAndSeedRepeat) {
  const std::vector<std::string> expert = BotLines(Play("expert", 4, "--skill expert").output);
  const dltest::ProgramRun novice = Play("novice", 4, "--skill novice");
  const std::vector<std::string> lines = BotLines(novice.output);
  ASSERT_FALSE(lines.empty()) << novice.output;
  EXPECT_EQ(BotLines(Play("novice-again", 4, "--skill novice").output), lines);
  EXPECT_EQ(BotLines(Play("default", 4).output), expert) << "expert is the default";
  EXPECT_NE(lines, expert);
  // The farmhand walks up the road to the player: a novice, slower to react and to turn and
  // spraying round him, takes longer to put him down.
  ASSERT_GT(FirstLevelSeconds(expert), 0.0);
  EXPECT_GT(FirstLevelSeconds(lines), FirstLevelSeconds(expert));

  for (const char* bad : {"pro", "", "Expert", "1"}) {
    const dltest::ProgramRun run = Play("bad", 1, std::string("--skill '") + bad + "'");
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_NE(run.output.find("--skill wants novice, normal or expert"), std::string::npos) << run.output;
  }
}

}  // namespace

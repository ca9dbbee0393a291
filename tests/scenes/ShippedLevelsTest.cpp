// The shipped levels (data/levels.json) as the real program plays them, headless: every level
// hunts. A player who stands where the level starts and never moves or fires is found and
// killed before the level's time runs out, on every level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/FixtureContent.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

TEST(ShippedLevels, EveryLevelFindsAndKillsAnIdlePlayerBeforeItsTimeRunsOut) {
  const fs::path dir = dltest::FreshTestDir("deadline-shipped");
  const nlohmann::json doc =
      nlohmann::json::parse(std::ifstream(dltest::ShippedContentDir() / "levels.json"));
  const nlohmann::json& levels = doc.at("levels");
  ASSERT_FALSE(levels.empty());
  for (size_t i = 0; i < levels.size(); ++i) {
    const int level = static_cast<int>(i) + 1;
    const int seconds = levels[i].at("time").get<int>();
    SCOPED_TRACE("level " + std::to_string(level) + " (" + std::to_string(seconds) + " s)");
    // Long enough for the objectives to start the level by themselves and its time to run out.
    const dltest::ProgramRun run = dltest::RunDeadline(
        "--headless --trace --level " + std::to_string(level) + " --seconds " + std::to_string(seconds + 30) +
            " --data-dir " + (dir / std::to_string(level)).string(),
        "DEADLINE_CONTENT_DIR=" + dltest::ShippedContentDir().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const size_t died = run.output.find("Player died");
    const size_t failed = run.output.find("Level Failed");
    ASSERT_NE(died, std::string::npos) << "the idle player was never killed";
    EXPECT_LT(died, failed) << "the time ran out first";
  }
  fs::remove_all(dir);
}

}  // namespace

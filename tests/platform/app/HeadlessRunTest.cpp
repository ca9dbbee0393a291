// Runs the real program headless, the way QA and CI do, and reads what it prints and saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using dltest::ProgramRun;
using dltest::RunDeadline;

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = dltest::FreshTestDir("deadline-run"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Headless(const std::string& extra = "") {
    return "--headless --data-dir " + dir.string() + " " + extra;
  }
  fs::path dir;
};

TEST_F(HeadlessRunTest, FirstRunStartsFreshAndTheSecondLoadsTheSavedRecord) {
  ProgramRun first = RunDeadline(Headless("--seconds 1"));
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("Game is played first time. No GameData found."), std::string::npos)
      << first.output;
  ASSERT_TRUE(fs::exists(dir / "prefs.json")) << "quitting saves the record";

  ProgramRun second = RunDeadline(Headless("--seconds 1"));
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.output.find("Game is played first time"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("GameData loaded from the store."), std::string::npos) << second.output;
}

TEST_F(HeadlessRunTest, TraceStampsLinesWithGameTime) {
  ProgramRun r = RunDeadline(Headless("--seconds 0.5 --trace"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("scene Loading"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("] Game is played first time"), std::string::npos) << r.output;
}

TEST_F(HeadlessRunTest, BadOptionsExitWithStatusTwo) {
  for (const char* bad : {"--seconds", "--seconds soon", "--seconds -3", "--no-such-option"}) {
    ProgramRun r = RunDeadline(Headless(bad));
    EXPECT_EQ(r.exitCode, 2) << bad << ": " << r.output;
    EXPECT_FALSE(r.output.empty()) << bad << " explains itself";
  }
}

}  // namespace

// Runs the real program headless, the way QA and CI do, and reads what it prints and saves.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

RunResult RunGame(const std::string& args) {
  const std::string cmd = std::string(DEADLINE_BINARY_DIR) + "/deadline " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("deadline-run-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Headless(const std::string& extra = "") {
    return "--headless --data-dir " + dir.string() + " " + extra;
  }
  fs::path dir;
};

TEST_F(HeadlessRunTest, FirstRunStartsFreshAndTheSecondLoadsTheSavedRecord) {
  RunResult first = RunGame(Headless("--seconds 1"));
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("Game is played first time. No GameData found."), std::string::npos) << first.output;
  ASSERT_TRUE(fs::exists(dir / "prefs.json")) << "quitting saves the record";

  RunResult second = RunGame(Headless("--seconds 1"));
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.output.find("Game is played first time"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("GameData loaded from the store."), std::string::npos) << second.output;
}

TEST_F(HeadlessRunTest, TraceStampsLinesWithGameTime) {
  RunResult r = RunGame(Headless("--seconds 0.5 --trace"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("scene Loading"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("] Game is played first time"), std::string::npos) << r.output;
}

TEST_F(HeadlessRunTest, BadOptionsExitWithStatusTwo) {
  for (const char* bad : {"--seconds", "--seconds soon", "--seconds -3", "--no-such-option"}) {
    RunResult r = RunGame(Headless(bad));
    EXPECT_EQ(r.exitCode, 2) << bad << ": " << r.output;
    EXPECT_FALSE(r.output.empty()) << bad << " explains itself";
  }
}

}  // namespace

// The --script option on the real program: timed inputs played headless, bad scripts refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RunOutput {
  int exitCode = -1;
  std::string output;
};

RunOutput Deadline(const std::string& args) {
  const std::string cmd = std::string(DEADLINE_BINARY_DIR) + "/deadline " + args + " 2>&1";
  RunOutput r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class ScriptOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("deadline-script-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Script(const std::string& text) {
    const fs::path path = dir / "run.script";
    std::ofstream(path) << text;
    return path.string();
  }
  fs::path dir;
};

TEST_F(ScriptOptionTest, PlaysTheScriptAndQuitsWhenItSays) {
  const std::string script = Script("# smoke\n0.5 list\n0.5 tap NoSuchButton\n2 quit\n");
  const RunOutput r = Deadline("--headless --data-dir " + dir.string() + " --seconds 30 --script " + script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("script line 2: tappable: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("script line 3: tap NoSuchButton failed: no button of that name on screen"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("script line 4: quit"), std::string::npos) << r.output;
}

TEST_F(ScriptOptionTest, ABadScriptStopsTheRunBeforeItStarts) {
  const std::string script = Script("1 tap PlayButton\n2 dance\n");
  const RunOutput r = Deadline("--headless --data-dir " + dir.string() + " --seconds 5 --script " + script);
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find(script + " line 2: unknown command \"dance\""), std::string::npos) << r.output;
  const RunOutput missing =
      Deadline("--headless --data-dir " + dir.string() + " --script " + (dir / "none").string());
  EXPECT_EQ(missing.exitCode, 2) << missing.output;
  EXPECT_NE(missing.output.find("cannot read the script"), std::string::npos) << missing.output;
}

}  // namespace

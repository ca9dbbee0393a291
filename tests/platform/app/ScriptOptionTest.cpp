// The --script option on the real program: timed inputs played headless, bad scripts refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using dltest::ProgramRun;

class ScriptOptionTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = dltest::FreshTestDir("deadline-script"); }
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
  const ProgramRun r =
      dltest::RunDeadline("--headless --data-dir " + dir.string() + " --seconds 30 --script " + script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("script line 2: tappable: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("script line 3: tap NoSuchButton failed: no button of that name on screen"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("script line 4: quit"), std::string::npos) << r.output;
}

TEST_F(ScriptOptionTest, ABadScriptStopsTheRunBeforeItStarts) {
  const std::string script = Script("1 tap PlayButton\n2 dance\n");
  const ProgramRun r =
      dltest::RunDeadline("--headless --data-dir " + dir.string() + " --seconds 5 --script " + script);
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find(script + " line 2: unknown command \"dance\""), std::string::npos) << r.output;
  const ProgramRun missing =
      dltest::RunDeadline("--headless --data-dir " + dir.string() + " --script " + (dir / "none").string());
  EXPECT_EQ(missing.exitCode, 2) << missing.output;
  EXPECT_NE(missing.output.find("cannot read the script"), std::string::npos) << missing.output;
}

}  // namespace

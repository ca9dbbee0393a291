// The --script option on the real program: timed inputs played headless, bad scripts refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using dltest::ProgramRun;

// Plays small script files through the real program without a window and judges it by exit status
// and printed lines. Each test writes its text with Script, passes the returned path to --script,
// and expects 0 for a script that was played and 2 for one that was refused. The folder is new for
// each test and holds both the script and the saves. Script reuses one file name, so a second call
// in the same test replaces the first text; its temporary stream closes at the end of the
// statement, so the file is complete before the program starts.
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

// A device, a folder or a binary file named by mistake is refused in one short, readable line.
TEST_F(ScriptOptionTest, ScriptsThatAreNoScriptsAreRefusedInOneLine) {
  std::string binary(300000, '\x01');
  // The literal is split because "\xfe1" would be read as one longer hex escape. Four bytes
  // replace four, so the size stays 300000, below the 4 MiB limit, and the refusal comes from the
  // first word not being a time.
  binary.replace(0, 4, std::string("\xff\xfe") + "1 ");
  const std::string garbage = Script(binary);
  struct Case {
    std::string path;
    std::string says;
  };
  // /dev/zero has no end, so that row passes only if reading stops at the limit.
  const Case cases[] = {
      {"/dev/zero", "larger than 4 MiB"},
      {dir.string(), "it is a folder"},
      {garbage, "is not a time in seconds"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = dltest::RunDeadline("--headless --data-dir " + (dir / "saves").string() +
                                             " --seconds 5 --script '" + c.path + "'");
    EXPECT_EQ(r.exitCode, 2) << c.path << ": " << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.path << ": " << r.output;
    // The first newline being the last character proves that there is exactly one line.
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << c.path << ": one line\n" << r.output;
    EXPECT_LT(r.output.size(), 400u) << c.path;
    // The unsigned type makes bytes from 0x80 up compare as large values instead of negative ones.
    // Only printable ASCII and the newline pass, so the script's raw bytes must not be echoed.
    for (unsigned char ch : r.output) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << c.path;
  }
}

}  // namespace

// What a recording keeps of the command line, and the kept recordings of the last sessions.
#include "platform/app/SessionRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/Program.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// Checks, without starting the program, the rules for recordings: RecordedArgs picks the options
// worth keeping, NextKeptSession makes room for a new file among the last three, and SessionFolder
// chooses where they lie.
TEST(SessionRunTest, ARecordingKeepsTheGamesOptionsAndLeavesTheReplaysOwn) {
  struct Case {
    std::vector<std::string> args, kept;
  };
  // A dropped option takes its value with it: from "--seconds 5 --data-dir /x --level 2" only
  // "--level 2" is left. The "--name=value" form must be recognised too.
  const std::vector<Case> cases = {
      {{"--autoplay", "--seed", "4", "--level", "3"}, {"--autoplay", "--seed", "4", "--level", "3"}},
      {{"--headless", "--trace", "--seconds", "5", "--data-dir", "/x", "--level", "2"}, {"--level", "2"}},
      {{"--record", "a.dlrec", "--script", "s.txt", "--ad-sim", "autoClose=false"},
       {"--ad-sim", "autoClose=false"}},
      {{"--data-dir=/x", "--seconds=5", "--level=3", "--replay-speed", "2"}, {"--level=3"}},
  };
  for (const Case& c : cases) EXPECT_EQ(dl::RecordedArgs(c.args), c.kept);
}

TEST(SessionRunTest, TheLastThreeSessionsAreKeptNewestFirst) {
  // The test never creates "state", and a stream makes no folders, so NextKeptSession has to.
  const fs::path dir = dltest::FreshTestDir("deadline-kept") / "state";
  for (int session = 1; session <= 4; ++session) {
    const fs::path next = dl::NextKeptSession(dir);
    // The new session always gets number 1 and older ones move up: after four rounds 1, 2, 3 hold
    // "4", "3", "2", and "1" is gone.
    ASSERT_EQ(next, dir / "session-1.dlrec");
    std::ofstream(next) << session;
  }
  auto read = [&](const char* name) {
    std::ifstream in(dir / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read("session-1.dlrec"), "4");
  EXPECT_EQ(read("session-2.dlrec"), "3");
  EXPECT_EQ(read("session-3.dlrec"), "2");
  EXPECT_FALSE(fs::exists(dir / "session-4.dlrec"));
  fs::remove_all(dir.parent_path());
}

TEST(SessionRunTest, RecordingsLieBesideTheLog) {
  EXPECT_EQ(dl::SessionFolder("/tmp/given"), fs::path("/tmp/given"));
  ::setenv("XDG_STATE_HOME", "/tmp/state-home", 1);
  EXPECT_EQ(dl::SessionFolder(""), fs::path("/tmp/state-home") / dl::Program().dataFolder);
  ::unsetenv("XDG_STATE_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", "/tmp/home", 1);
  EXPECT_EQ(dl::SessionFolder(""), fs::path("/tmp/home/.local/state") / dl::Program().dataFolder);
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace

// The real program records sessions and plays them back: the recorded sessions kept with the
// tests (scripts/record-sessions.sh records them again), a fresh recording of this very build,
// and every file a replay must refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/replay/SessionFile.h"
#include "support/LoopbackHttpServer.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using dltest::ProgramRun;
using dltest::RunDeadline;

// Runs the real program through RunDeadline to record and replay sessions, and judges each run by
// its exit code and printed text: 0 for a replay that matches, 1 for one that diverges, 2 for a
// file it cannot use. Where a test needs a faulty session it reads a good one with
// ReadSessionFile, changes the copy in memory and writes it back with EncodeSession, or damages
// the raw bytes. The fixture gives every test a folder of its own and removes it afterwards.
const fs::path kSessions = fs::path(DEADLINE_SOURCE_DIR) / "tests/platform/app/sessions";

// A file that cannot be opened reads as an empty string, with no error of its own.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// program run starts. An existing file is replaced, which lets a loop write the same name for each
// case.
void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Counts newlines, not pieces of text: "a\nb" gives 1, as the unfinished last line is left out.
size_t Lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class ReplayRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = dltest::FreshTestDir("deadline-replay"); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(ReplayRunTest, TheKeptSessionsReplayToTheirRecordedTraceAndSavedRecord) {
  struct Case {
    const char* file;
    std::vector<const char*> shows;  // in the replay's output, besides the verdict
  };
  const std::vector<Case> cases = {
      {"keyboard-window.dlrec", {"LEVEL COMPLETE", "scene MainMenu", "Quit requested"}},
      {"bot-seed3.dlrec", {"autoplay: level 1 complete", "autoplay: level 2 complete"}},
      {"bot-seed8.dlrec", {"autoplay: level 1 complete"}},
      {"script-level1.dlrec", {"script line", "LEVEL COMPLETE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each replay starts without the folder of the case before; a prefs.json left there could
    // otherwise pass for this one's result.
    fs::remove_all(dir / "data");
    const ProgramRun run = RunDeadline("--replay " + (kSessions / c.file).string() + " --trace --data-dir " +
                                       (dir / "data").string());
    // Shows only the last 3000 characters of a long trace: 5000 characters start at 2000. The size
    // test comes first because the unsigned subtraction would wrap on shorter output.
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
    EXPECT_NE(run.output.find("trace lines and saved record as the recording"), std::string::npos);
    for (const char* s : c.shows) EXPECT_NE(run.output.find(s), std::string::npos) << s;
    // The end state stays in the folder given: the record the recorded session saved last.
    dl::Session session;
    std::string error;
    ASSERT_TRUE(dl::ReadSessionFile(kSessions / c.file, session, &error)) << error;
    ASSERT_TRUE(session.end.prefsFile.has_value());
    // Compared byte for byte, so a change in how the record is written fails here as well as a
    // change in its values.
    EXPECT_EQ(ReadAll(dir / "data/prefs.json"), *session.end.prefsFile);
  }
}

TEST_F(ReplayRunTest, ThisBuildReplaysWhatItRecordsAndTellsADoctoredEndApart) {
  const fs::path file = dir / "bot.dlrec";
  const ProgramRun rec = RunDeadline("--headless --autoplay --seed 5 --seconds 30 --data-dir " +
                                     (dir / "a").string() + " --record " + file.string());
  ASSERT_TRUE(fs::exists(file)) << rec.output;
  const ProgramRun same = RunDeadline("--replay " + file.string());
  EXPECT_EQ(same.exitCode, 0) << same.output;
  // The text pins the frame count along with the verdict, so a change in how many frames 30
  // seconds hold fails even when recording and replay agree.
  EXPECT_NE(same.output.find("replay: 1801 frames (30.0 s), the same"), std::string::npos) << same.output;

  dl::Session session;
  std::string error;
  ASSERT_TRUE(dl::ReadSessionFile(file, session, &error)) << error;
  struct Case {
    const char* name;
    void (*change)(dl::Session&);
    const char* says;
  };
  // The added space leaves the JSON's meaning alone, so the saved record must be compared as text.
  // The flipped bit touches only the last trace entry. With 900 coins at the start the game itself
  // takes another course, so only the common beginning of the message is expected, not where it
  // diverged.
  const Case cases[] = {
      {"coins", [](dl::Session& s) { s.end.prefsFile = s.end.prefsFile.value_or("") + " "; },
       "replay: diverged: the saved record differs"},
      {"a trace line", [](dl::Session& s) { s.end.trace.back() ^= 1; }, "replay: diverged at trace line"},
      {"the start's record",
       [](dl::Session& s) { s.start.prefsFile = std::string("{\"GameData\":\"{\\\"Coins\\\":900}\"}"); },
       "replay: diverged"},
  };
  for (const Case& c : cases) {
    // A new copy for each case: changes that added up would let an earlier one cause the
    // divergence a later one is meant to show.
    dl::Session doctored = session;
    c.change(doctored);
    // Encoding again makes a well-formed file, so the replay runs and fails on the comparison with
    // exit code 1, not as a damaged file with 2.
    WriteAll(dir / "doctored.dlrec", dl::EncodeSession(doctored));
    const ProgramRun run = RunDeadline("--replay " + (dir / "doctored.dlrec").string());
    EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
  }
}

TEST_F(ReplayRunTest, AReplayNeitherDownloadsNorTouchesThePlayersFiles) {
  std::string config = ReadAll(fs::path(DEADLINE_SOURCE_DIR) / "data/ad_config.json");
  ASSERT_FALSE(config.empty());
  const fs::path file = dir / "served.dlrec";
  int requests = 0;
  {
    dltest::LoopbackHttpServer server;
    server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content(config, "application/json");
    });
    server.Start();
    const ProgramRun rec = RunDeadline("--headless --seconds 3 --ad-config " + server.Url("/config") +
                                       " --data-dir " + (dir / "a").string() + " --record " + file.string());
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    // Exactly one request proves the recorded run did fetch its configuration; without it, a
    // replay that works after the server has gone would show nothing.
    ASSERT_EQ(requests, 1);
  }
  // The server is gone; the player's own folders are in a home of the test's.
  const fs::path home = dir / "home";
  fs::create_directories(home);
  // No --data-dir here, and the folder variables are unset, so HOME decides where player files
  // would go. A variable left set could send writes elsewhere and the empty home would prove
  // nothing.
  const ProgramRun run = RunDeadline("--replay " + file.string(),
                                     "env -u DEADLINE_DATA_DIR -u DEADLINE_CONFIG_DIR -u XDG_DATA_HOME "
                                     "-u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME=" +
                                         home.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("the same"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_empty(home)) << "the replay wrote into the player's home";
}

TEST_F(ReplayRunTest, FilesAReplayCannotUseAreRefusedInOneLine) {
  dl::Session session;
  std::string error;
  ASSERT_TRUE(dl::ReadSessionFile(kSessions / "bot-seed8.dlrec", session, &error)) << error;
  const std::string good = ReadAll(kSessions / "bot-seed8.dlrec");
  // Changes one field of a good session and encodes it again, so the file is refused for that
  // field and not for broken bytes.
  auto variant = [&](auto change) {
    dl::Session s = session;
    change(s);
    return dl::EncodeSession(s);
  };
  std::string flipped = good;
  // One bit in the middle changes and the length stays, so the size alone cannot give the damage
  // away.
  flipped[good.size() / 2] ^= 0x40;
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"another version", variant([](dl::Session& s) { s.start.programVersion = "0.0.1"; }),
       "recorded by version 0.0.1, this is version"},
      {"other content", variant([](dl::Session& s) { s.start.contentVersion = "0123456789abcdef"; }),
       "recorded with content 0123456789abcdef, this content is"},
      {"cut short", good.substr(0, good.size() - 20), "truncated"},
      {"damaged", flipped, "damaged"},
      {"a picture", ReadAll(fs::path(DEADLINE_BINARY_DIR) / "data/campaign.png"), "not a recorded session"},
      {"a folder", "", "it is a folder"},
  };
  for (const Case& c : cases) {
    fs::path file = dir / "bad.dlrec";
    // This case replays the test folder itself; its empty bytes are never written.
    if (std::string(c.name) == "a folder")
      file = dir;
    else
      WriteAll(file, c.bytes);
    const ProgramRun run = RunDeadline("--replay " + file.string());
    EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.output;
    // Together with exit code 2 this rules out a refusal that comes after the game has begun
    // printing.
    EXPECT_EQ(Lines(run.output), 1u) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find("deadline: cannot replay " + file.string() + ": "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
  }
}

}  // namespace

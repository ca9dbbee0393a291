// Runs the real program headless, the way QA and CI do, and reads what it prints and saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/LoopbackHttpServer.h"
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
  const std::string longValue = "--seconds " + std::string(5000, '9') + "x";
  const std::string longOption = "--" + std::string(5000, 'z');
  for (const std::string& bad :
       {std::string("--seconds"), std::string("--seconds soon"), std::string("--seconds -3"),
        std::string("--no-such-option"), std::string("--data-dir ''"), longValue, longOption}) {
    ProgramRun r = RunDeadline(Headless(bad));
    EXPECT_EQ(r.exitCode, 2) << bad << ": " << r.output;
    EXPECT_FALSE(r.output.empty()) << bad << " explains itself";
    EXPECT_LT(r.output.size(), 200u) << "a short excerpt of the bad value";
  }
}

TEST_F(HeadlessRunTest, ASecondCopyOnTheSameDataFolderSaysSoAndStops) {
  // The first copy, still running, holds the folder's lock.
  const fs::path lockFile = dir / "deadline.lock";
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ProgramRun second = RunDeadline(Headless("--seconds 1"));
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_EQ(second.output,
            "deadline: the game is already running with the data folder " + dir.string() + "\n");
  EXPECT_FALSE(fs::exists(dir / "prefs.json")) << "it read and wrote nothing";
  ::close(fd);

  ProgramRun after = RunDeadline(Headless("--seconds 1"));
  EXPECT_EQ(after.exitCode, 0) << after.output;
}

// Starts the program, waits until it has started playing, sends `sig`, and returns its exit code
// (-1 when the signal killed it) with everything it printed; *killedBy gets the signal that ended
// it, or 0.
ProgramRun RunUntilSignalled(const std::string& dataDir, int sig, int* killedBy = nullptr) {
  return dltest::RunUntilPrintedThenSignal({"--headless", "--data-dir", dataDir}, {},
                                           "Game is played first time", sig, killedBy);
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The log a player attaches to a bug report: beside the saves with --data-dir, else in the
// desktop's state folder; the run before is kept as .1.
TEST_F(HeadlessRunTest, EachRunLeavesItsLogAndKeepsThePreviousOne) {
  ProgramRun first = RunDeadline(Headless("--seconds 0.5"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(ReadAll(dir / "deadline.log").find("Game is played first time"), std::string::npos);
  ProgramRun second = RunDeadline(Headless("--seconds 0.5"));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(ReadAll(dir / "deadline.log").find("GameData loaded from the store."), std::string::npos);
  EXPECT_NE(ReadAll(dir / "deadline.log.1").find("Game is played first time"), std::string::npos);

  const std::string xdg = "env -u DEADLINE_DATA_DIR XDG_STATE_HOME=" + (dir / "state").string() +
                          " XDG_DATA_HOME=" + (dir / "share").string() +
                          " XDG_CONFIG_HOME=" + (dir / "config").string();
  ProgramRun desktop = RunDeadline("--headless --seconds 0.5", xdg);
  ASSERT_EQ(desktop.exitCode, 0) << desktop.output;
  EXPECT_NE(ReadAll(dir / "state" / "deadline" / "deadline.log").find("Game is played first time"),
            std::string::npos);
}

// A crash leaves its signal and a backtrace at the end of the log, and still ends by the signal.
TEST_F(HeadlessRunTest, AFatalSignalIsWrittenToTheLogWithABacktrace) {
  for (int sig : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(sig);
    int killedBy = 0;
    const ProgramRun r = RunUntilSignalled(dir.string(), sig, &killedBy);
    EXPECT_EQ(killedBy, sig) << r.output;
    const std::string log = ReadAll(dir / "deadline.log");
    const size_t at = log.find("crash: signal " + std::to_string(sig) + "\n");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(log.find("Game is played first time"), at);
    // One frame a line, the program's own among them.
    EXPECT_NE(log.find("deadline(", at), std::string::npos) << log.substr(at);
  }
}

// How the command line is read: --name=value, a stray word, --help with the folders it names.
TEST_F(HeadlessRunTest, TheCommandLineTakesEqualsFormsAndSaysWhatIsWrong) {
  struct Case {
    std::string args;
    int exitCode;
    std::string says;
  };
  const std::string d = dir.string();
  for (const Case& c : std::vector<Case>{
           {"--headless --seconds=0.5 --data-dir=" + d, 0, "Game is played first time"},
           {"--headless --data-dir " + d + " --seconds 0.5 stray", 2,
            "deadline: unexpected argument 'stray': options start with -- (try --help)"},
           {"--data-dir " + d + " --help", 0, "saves:    " + d + "\nsettings: " + d + "/settings.json\n"},
           {"--help --data-dir=" + d, 0, "saves:    " + d + "\n"},
           {"--headless --data-dir " + d + " --seconds=soon", 2,
            "--seconds wants a number of seconds, got 'soon'"},
           {"--headless=yes --data-dir " + d, 2, "deadline: --headless takes no value\n"},
       }) {
    SCOPED_TRACE(c.args);
    fs::remove(dir / "prefs.json");
    const ProgramRun r = RunDeadline(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("unknown option"), std::string::npos) << r.output;
  }
}

// A full disk: the game plays on, but a quit whose save does not reach the disk names the file
// and exits 1 instead of 0.
TEST_F(HeadlessRunTest, AQuitWhoseSaveFailsNamesTheFileAndExitsOne) {
  const fs::path full = dir / "full";
  fs::create_directories(full);
  const bool mounted =
      std::system(("mount -t tmpfs -o size=64k tmpfs " + full.string() + " 2>/dev/null").c_str()) == 0;
  if (mounted) {
    std::system(("dd if=/dev/zero of=" + (full / "fill").string() + " bs=4k 2>/dev/null").c_str());
  } else if (::getuid() != 0) {
    fs::permissions(full, fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    GTEST_SKIP() << "root without mount: no way to make a folder fail to save";
  }
  const ProgramRun r = RunDeadline("--headless --seconds 1 --data-dir " + full.string());
  if (mounted) std::system(("umount " + full.string()).c_str());
  fs::permissions(full, fs::perms::owner_all);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("deadline: could not save " + (full / "prefs.json").string() + " ("),
            std::string::npos)
      << r.output;
}

// The campaign picture's host accepts the connection and never answers: quitting while the
// picture is on its way saves and ends at once, not at the download's 10 s limit.
TEST_F(HeadlessRunTest, QuittingWhileThePictureHostStallsSavesAndEndsAtOnce) {
  dltest::SilentListener host;
  const fs::path config = dir / "ads.json";
  std::ofstream(config) << "{\"CompaignImgURL\": \"" << host.Url("/picture.png") << "\"}";
  // The same run with the bundled picture, which arrives at once: how long this machine takes
  // (a loaded CI core under the sanitizers may need seconds).
  auto timed = [](const std::string& args) {
    const auto start = std::chrono::steady_clock::now();
    ProgramRun r = RunDeadline(args);
    return std::make_pair(r, std::chrono::steady_clock::now() - start);
  };
  const auto [plain, usual] = timed("--headless --seconds 1.5 --data-dir " + (dir / "plain").string());
  ASSERT_EQ(plain.exitCode, 0) << plain.output;
  // The picture is asked for 1 s in and would arrive 1 s later; the run ends in between.
  const auto [r, took] = timed(Headless("--seconds 1.5 --ad-config file://" + config.string()));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_LT(took, usual + std::chrono::seconds(5)) << r.output;
  EXPECT_TRUE(fs::exists(dir / "prefs.json"));
}

// A configuration host that accepts and never answers holds the start for 3 s at most; the
// bundled configuration stands in, and only a traced run says why.
TEST_F(HeadlessRunTest, AStalledAdConfigurationHostCostsThreeSecondsAndTheBundledOneStandsIn) {
  dltest::SilentListener host;
  for (bool trace : {true, false}) {
    SCOPED_TRACE(trace);
    fs::remove(dir / "prefs.json");
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun r = RunDeadline(
        Headless("--seconds 0.5 --ad-config " + host.Url("/ads.json") + (trace ? " --trace" : "")));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GT(took, std::chrono::milliseconds(2900));
    EXPECT_LT(took, std::chrono::milliseconds(6000)) << r.output;
    EXPECT_NE(r.output.find("Remote ad configuration copied"), std::string::npos) << r.output;
    const bool told =
        r.output.find("ads: no answer within 3 s; using the bundled ad configuration") != std::string::npos;
    EXPECT_EQ(told, trace) << r.output;
    EXPECT_EQ(r.output.find("did not arrive: ") != std::string::npos, trace) << r.output;
  }
}

// The game time at which a traced run logged `what`; -1 when it never did.
double TracedAt(const std::string& output, const std::string& what) {
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.size() > 11 && line[0] == '[' && line.find(what) != std::string::npos)
      return std::stod(line.substr(1, line.find(']') - 1));
  return -1.0;
}

// Without a window a picture arrives at the same game time whether its host answers at once
// or takes a while, so the same inputs give the same run.
TEST_F(HeadlessRunTest, ACampaignPictureArrivesAtTheSameGameTimeHoweverFastItsHost) {
  std::ifstream png(std::string(DEADLINE_BINARY_DIR) + "/data/campaign.png", std::ios::binary);
  const std::string picture((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(picture.empty());
  dltest::LoopbackHttpServer host;
  host.server().Get("/fast.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(picture, "image/png");
  });
  host.server().Get("/slow.png", [&](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    res.set_content(picture, "image/png");
  });
  host.Start();
  std::vector<double> arrivals;
  for (const char* path : {"/fast.png", "/slow.png"}) {
    SCOPED_TRACE(path);
    fs::remove_all(dir / "saves");
    const fs::path config = dir / "ads.json";
    std::ofstream(config) << "{\"CompaignImgURL\": \"" << host.Url(path) << "\"}";
    const ProgramRun r = RunDeadline("--headless --trace --seconds 3 --data-dir " + (dir / "saves").string() +
                                     " --ad-config file://" + config.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    arrivals.push_back(TracedAt(r.output, "cross promotion: campaign picture ready"));
    EXPECT_GT(arrivals.back(), 0.0) << r.output;
  }
  EXPECT_EQ(arrivals[0], arrivals[1]);
}

TEST_F(HeadlessRunTest, TermInterruptAndHangUpQuitThroughTheNormalSave) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    fs::remove(dir / "prefs.json");
    const ProgramRun r = RunUntilSignalled(dir.string(), sig);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("GameData saved in the store"), std::string::npos) << r.output;
    std::ifstream in(dir / "prefs.json");
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_NE(saved.str().find("\"GameData\""), std::string::npos) << saved.str();
  }
}

}  // namespace

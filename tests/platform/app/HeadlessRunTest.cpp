// Runs the real program headless, the way QA and CI do, and reads what it prints and saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
// (-1 when the signal killed it) with everything it printed.
ProgramRun RunUntilSignalled(const std::string& dataDir, int sig) {
  int out[2];
  ProgramRun r;
  if (::pipe(out) != 0) return r;
  const std::string binary = std::string(DEADLINE_BINARY_DIR) + "/deadline";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::execl(binary.c_str(), binary.c_str(), "--headless", "--data-dir", dataDir.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  bool signalled = false;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) {
    r.output.append(buf, static_cast<size_t>(n));
    if (!signalled && r.output.find("Game is played first time") != std::string::npos) {
      ::kill(pid, sig);
      signalled = true;
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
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

TEST_F(HeadlessRunTest, TermAndInterruptQuitThroughTheNormalSave) {
  for (int sig : {SIGTERM, SIGINT}) {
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

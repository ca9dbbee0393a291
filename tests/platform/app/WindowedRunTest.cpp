// The real program in a real window, on a private X server (Xvfb) of 1280x720: what a desktop
// player meets at start. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/LoopbackHttpServer.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// Xvfb on a display number of its own (no lock file, no socket), waited for until it answers.
class PrivateXServer {
 public:
  PrivateXServer() {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
    for (int n = 600 + ::getpid() % 300, tries = 0; tries < 20 && display_.empty(); ++n, ++tries) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists(socket)) continue;
      pid_ = ::fork();
      if (pid_ == 0) {
        std::freopen("/dev/null", "w", stderr);
        const std::string name = ":" + std::to_string(n);
        ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr);
        ::_exit(127);
      }
      if (Answers(socket))
        display_ = ":" + std::to_string(n);
      else
        Stop();
    }
  }
  ~PrivateXServer() { Stop(); }
  const std::string& display() const { return display_; }

 private:
  // The server is up once its socket takes a connection; it may also have died (a display taken).
  bool Answers(const std::string& socket) {
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      ::close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string display_;
};

class WindowedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    dir = dltest::FreshTestDir("deadline-window");
    std::ofstream(dir / "quit.txt") << "1.0 quit\n";
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  dltest::ProgramRun Run(const std::string& args) {
    return dltest::RunDeadline(
        "--data-dir " + (dir / "data").string() + " " + args,
        "timeout 60 env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy DISPLAY=" + x.display());
  }
  PrivateXServer x;
  fs::path dir;
};

// A size larger than the screen, asked for or remembered, opens a window the screen holds.
TEST_F(WindowedRun, AWindowLargerThanTheScreenIsFittedToIt) {
  const dltest::ProgramRun asked = Run("--resolution 2560x1440 --script " + (dir / "quit.txt").string());
  EXPECT_EQ(asked.exitCode, 0) << asked.output;
  EXPECT_NE(asked.output.find("render: window 1280x720, as large as the screen holds (asked 2560x1440)"),
            std::string::npos)
      << asked.output;

  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "settings.json") << R"({"version": 1, "resolution": "1920x1080"})";
  const dltest::ProgramRun remembered = Run("--script " + (dir / "quit.txt").string());
  EXPECT_EQ(remembered.exitCode, 0) << remembered.output;
  EXPECT_NE(remembered.output.find("render: window 1280x720, as large as the screen holds (asked 1920x1080)"),
            std::string::npos)
      << remembered.output;

  const dltest::ProgramRun fits = Run("--resolution 1024x600 --script " + (dir / "quit.txt").string());
  EXPECT_EQ(fits.exitCode, 0) << fits.output;
  EXPECT_EQ(fits.output.find("as large as the screen holds"), std::string::npos) << fits.output;
}

// While the ad configuration's host stalls, the window already shows the loading screen.
TEST_F(WindowedRun, TheLoadingScreenShowsBeforeTheAdConfigurationArrives) {
  dltest::SilentListener host;
  const dltest::ProgramRun r =
      Run("--trace --ad-config " + host.Url("/ads.json") + " --script " + (dir / "quit.txt").string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const size_t shown = r.output.find("render: the first scene shown before it starts");
  const size_t gaveUp = r.output.find("ads: no answer within 3 s");
  ASSERT_NE(shown, std::string::npos) << r.output;
  ASSERT_NE(gaveUp, std::string::npos) << r.output;
  EXPECT_LT(shown, gaveUp);
}

// The terminal the game was started from closes: the window quits through the save.
TEST_F(WindowedRun, HangingUpQuitsThroughTheSave) {
  int killedBy = 0;
  const dltest::ProgramRun r = dltest::RunUntilPrintedThenSignal(
      {"--data-dir", (dir / "data").string()},
      {"SDL_VIDEODRIVER=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy", "DISPLAY=" + x.display()},
      "render: first frame shown", SIGHUP, &killedBy);
  EXPECT_EQ(killedBy, 0) << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dir / "data" / "prefs.json");
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_NE(saved.str().find("\"GameData\""), std::string::npos) << r.output;
}

}  // namespace

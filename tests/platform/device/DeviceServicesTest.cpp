/*
 * Checks how the game opens web addresses, shares text and quits, down to starting real child
 * processes. An address is first accepted or refused; an accepted one is recorded and then handed
 * to the launcher, if one is set, as an argument vector, and OpenResult tells how far it got. Some
 * tests put a lambda in the launcher's place, others a small script named xdg-open on PATH. A
 * child's exit is noticed in a later frame, so those tests keep ticking the engine after the call.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/DeviceServices.h"
#include "platform/device/ProcessLauncher.h"
#include "platform/device/ToastNotice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

class DeviceServicesTest : public dltest::EngineTest {
 protected:
  DeviceServices& device() { return engine.GetSystem<DeviceServices>(); }
};

TEST_F(DeviceServicesTest, AcceptedAddressesReachTheLauncherAsAnArgumentVector) {
  std::vector<std::vector<std::string>> launched;
  device().SetLauncher([&](const std::vector<std::string>& argv, std::string*) {
    launched.push_back(argv);
    return true;
  });
  // The & and $(x) mean something to a shell, so the address must travel as one argument and come
  // out unchanged.
  const std::string address = "https://deadline-game.example/more?a=1&b=$(x)";
  EXPECT_EQ(device().OpenURL(address), DeviceServices::OpenResult::Launched);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", address}));
  EXPECT_EQ(device().openRequests(), launched);
}

TEST_F(DeviceServicesTest, RefusedAddressesNeverReachTheLauncher) {
  int calls = 0;
  // Returns true, so an address that wrongly got through would show up as Launched as well as in
  // the count.
  device().SetLauncher([&](const std::vector<std::string>&, std::string*) { return ++calls, true; });
  // Six ways to be refused: nothing at all, two schemes other than web ones, no host, a leading
  // dash that an opener could read as an option, and a space inside.
  for (const char* bad : {"", "javascript:alert(1)", "file:///etc/passwd", "https://", "-x https://a.example",
                          "https://a.example/b c"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(device().OpenURL(bad), DeviceServices::OpenResult::Refused);
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(device().refusedCount(), 6);
  EXPECT_TRUE(device().openRequests().empty());
  EXPECT_EQ(Log::Count("Refused to open address"), 6u);
  EXPECT_TRUE(Log::Contains("Refused to open address '': empty address"));
}

TEST_F(DeviceServicesTest, WithoutALauncherTheRequestIsOnlyRecorded) {
  EXPECT_FALSE(device().hasLauncher());
  EXPECT_EQ(device().OpenURL("https://deadline-game.example/"), DeviceServices::OpenResult::Recorded);
  ASSERT_EQ(device().openRequests().size(), 1u);
  EXPECT_TRUE(Log::Contains("not launched in this run"));
}

TEST_F(DeviceServicesTest, ALauncherFailureIsReportedAndLogged) {
  device().SetLauncher([](const std::vector<std::string>&, std::string* error) {
    *error = "no opener";
    return false;
  });
  EXPECT_EQ(device().OpenURL("https://deadline-game.example/"), DeviceServices::OpenResult::Failed);
  EXPECT_TRUE(Log::Contains("no opener"));
}

TEST_F(DeviceServicesTest, QuitTakesTheNormalPath) {
  // Writes through a pointer to the test's own flag, so the outcome can be read without touching
  // the component once the engine has quit.
  struct QuitProbe : Component {
    bool* seen;
    explicit QuitProbe(bool* s) : seen(s) {}
    void OnApplicationQuit() override { *seen = true; }
  };
  bool seen = false;
  engine.CreateObject("probe")->AddComponent<QuitProbe>(&seen);
  device().QuitApplication(engine);
  // Quitting is only requested by the call above; the hook runs and the engine stops within the
  // next frame.
  Frames(1);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(engine.running());
}

TEST_F(DeviceServicesTest, ShareCopiesTheMessageAndShowsANoticeForAWhile) {
  device().Share(engine, "Play Deadline with me!");
  EXPECT_EQ(device().clipboard().GetText(), "Play Deadline with me!");
  EXPECT_EQ(device().lastShared(), "Play Deadline with me!");
  GameObject* notice = engine.Find("ToastNotice");
  ASSERT_NE(notice, nullptr);
  auto* text = notice->GetComponentInChildren<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Copied to clipboard");

  // A second share replaces the notice rather than stacking another.
  Seconds(1.0);
  // An empty message is still a share: it clears the clipboard and counts as the second one.
  device().Share(engine, "");
  // A destroyed object stays in the engine's list until the frame's switch point, so the notices
  // are counted after a frame.
  Frames(1);
  size_t notices = 0;
  for (const auto& o : engine.objects()) notices += o->name() == "ToastNotice";
  EXPECT_EQ(notices, 1u);
  EXPECT_EQ(device().clipboard().GetText(), "");
  EXPECT_EQ(device().shareCount(), 2);

  // It counts real time, so a paused game does not keep it up.
  engine.SetTimeScale(0.0f);
  Seconds(ToastNotice::kSeconds + 0.1);
  EXPECT_EQ(engine.Find("ToastNotice"), nullptr);
}

// A stand-in opener that writes each argument it receives on its own line.
class SpawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("dl_spawn_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    script = dir / "record-args";
    // The quoted "$@" keeps arguments with spaces whole. The stream is a temporary, closed at the
    // end of the statement, so the script is completely written before it is run.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                 (dir / "args.txt").string() + "\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Blocks until the child has ended, so that args.txt is complete when it is read. ASSERT_* needs
  // a void function, and a failure here returns from Wait, not from the calling test.
  static void Wait(pid_t pid) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
  }
  std::string Args() const {
    std::ifstream in(dir / "args.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir, script;
};

TEST_F(SpawnTest, ArgumentsArriveVerbatimWithoutAShell) {
  // If a shell ever parsed this argument, the touch would leave a file behind, which is checked
  // for below.
  const std::string tricky = "https://h.example/?q=$(touch " + (dir / "pwned").string() + ");`id`&x=*";
  pid_t pid = 0;
  std::string error;
  ASSERT_TRUE(SpawnProcess({script.string(), tricky}, &pid, &error)) << error;
  Wait(pid);
  EXPECT_EQ(Args(), tricky + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(SpawnTest, AMissingProgramIsAnError) {
  pid_t pid = 0;
  std::string error;
  // The failure to start comes back from the call itself, with a reason in `error`; there is no
  // child to wait for. An empty vector names no program and fails too.
  EXPECT_FALSE(SpawnProcess({(dir / "no-such-program").string(), "x"}, &pid, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(SpawnProcess({}, &pid, &error));
}

TEST_F(SpawnTest, TheSystemBrowserLauncherReapsItsChildren) {
  // This fixture has no engine of its own, so the test makes one and switches the log's echo off
  // and on by itself.
  Engine engine;
  Log::SetEcho(false);
  auto& device = engine.GetSystem<DeviceServices>();
  // Stand the recorder in for xdg-open by putting it first on PATH under that name.
  fs::copy_file(script, dir / "xdg-open");
  const char* oldPath = std::getenv("PATH");
  // Copied, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", (dir.string() + ":" + saved).c_str(), 1);
  device.UseSystemBrowser();
  const auto result = device.OpenURL("https://deadline-game.example/rate");
  // PATH is put back before the ASSERT, which would otherwise leave the test with it still
  // changed.
  setenv("PATH", saved.c_str(), 1);
  ASSERT_EQ(result, DeviceServices::OpenResult::Launched);
  // Only the service reaps: once the opener has ended, a frame leaves no child behind.
  bool reaped = false;
  for (int i = 0; i < 300 && !reaped; ++i) {
    engine.Tick(1.0f / 60);
    siginfo_t info{};
    // WNOWAIT only looks and leaves a finished child in place, so the test cannot do the reaping
    // itself. The call returns 0 while a child is running or waits to be reaped, and fails with
    // ECHILD once none is left. The loop allows about 3 seconds.
    reaped = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(reaped) << "a finished opener was left unreaped";
  EXPECT_EQ(Args(), "https://deadline-game.example/rate\n");
  Log::SetEcho(true);
}

// The desktop's opener, found on PATH or not: a player who clicks a link on a machine that cannot
// open it is told so on the screen, whether the opener is missing or finds no browser.
TEST_F(DeviceServicesTest, AnAddressThatCannotBeOpenedShowsANotice) {
  const fs::path bin = fs::temp_directory_path() / ("deadline-opener-" + std::to_string(::getpid()));
  fs::create_directories(bin);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  struct Case {
    const char* opener;  // the xdg-open script, or null for none on PATH
    DeviceServices::OpenResult result;
    bool notice;
  };
  // A missing opener fails at once. One that exits with 3 has been launched all the same, so its
  // failure shows only as a later notice; exit 0 must stay quiet.
  for (const Case& c : {Case{nullptr, DeviceServices::OpenResult::Failed, true},
                        Case{"exit 3", DeviceServices::OpenResult::Launched, true},
                        Case{"exit 0", DeviceServices::OpenResult::Launched, false}}) {
    SCOPED_TRACE(c.opener ? c.opener : "no opener");
    fs::remove(bin / "xdg-open");
    if (c.opener) {
      std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << c.opener << "\n";
      fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    ::setenv("PATH", bin.c_str(), 1);
    // PATH now holds just the test's directory, so an xdg-open installed on the machine cannot be
    // picked up. The script still runs, as it names /bin/sh in full and exit is built into the
    // shell.
    device().UseSystemBrowser();
    EXPECT_EQ(device().OpenURL("https://example.com/deadline"), c.result);
    ::setenv("PATH", savedPath.c_str(), 1);
    // Stops as soon as a notice appears. The quiet case runs all 200 rounds, about a second, to
    // give a wrong notice time to show.
    for (int i = 0; i < 200 && !engine.Find("ToastNotice"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Frames(1);
    }
    GameObject* notice = engine.Find("ToastNotice");
    if (!c.notice) {
      EXPECT_EQ(notice, nullptr);
      continue;
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetComponentInChildren<Text>()->text,
              "Could not open https://example.com/deadline (no web browser found)");
    // Cleared away before the next case, which would otherwise find this notice and take it for
    // its own.
    engine.Destroy(notice);
    Frames(1);
  }
  fs::remove_all(bin);
}

}  // namespace
}  // namespace dl

// The real program on a machine with no display: started for a window it plays the headless demo
// and leaves a picture of every screen it passed; screenshots take their size from the settings.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using dltest::ProgramRun;

// A machine with no display: offscreen GL and no sound card. `env` adds to that.
ProgramRun RunWithoutDisplay(const std::string& env, const std::string& args) {
  return dltest::RunDeadline(
      args, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env);
}

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};

bool Load(const fs::path& path, Picture& out) {
  int n = 0;
  unsigned char* px = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
  if (!px) return false;
  out.rgba.assign(px, px + out.w * out.h * 4);
  stbi_image_free(px);
  return true;
}

class NoDisplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = dltest::FreshTestDir("deadline-nodisplay");
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(NoDisplayRun, PlaysTheDemoAndLeavesAPictureOfEveryScreen) {
  const ProgramRun r = RunWithoutDisplay("TMPDIR=" + (dir / "tmp").string(), "");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string says =
      "deadline: no display (DISPLAY and WAYLAND_DISPLAY are unset): playing the headless demo";
  ASSERT_EQ(r.output.rfind(says, 0), 0u) << "the first line says why:\n" << r.output;
  if (r.output.find("no OpenGL for the demo's screenshots") != std::string::npos)
    GTEST_SKIP() << "no OpenGL context on this machine: the demo ran without pictures";

  // The folder it names is a new one under $TMPDIR.
  const size_t at = r.output.find("screenshots in ");
  ASSERT_NE(at, std::string::npos) << r.output;
  const size_t end = r.output.find('\n', at);
  const fs::path folder = r.output.substr(at + 15, end - at - 15);
  EXPECT_EQ(folder.parent_path(), dir / "tmp");
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  EXPECT_NE(r.output.find("deadline: demo over, 6 screenshots in " + folder.string()), std::string::npos)
      << r.output;

  const char* screens[] = {"01-Loading.png",         "02-MainMenu.png", "03-Loading.png",
                           "04-WeaponSelection.png", "05-Loading.png",  "06-LevelSelection.png"};
  std::set<std::vector<unsigned char>> distinct;
  for (const char* name : screens) {
    SCOPED_TRACE(name);
    Picture p;
    ASSERT_TRUE(Load(folder / name, p)) << "missing or unreadable";
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    distinct.insert(p.rgba);
  }
  EXPECT_EQ(distinct.size(), 6u) << "every picture shows its own moment";
  // The demo's progress stays with its pictures; the player's saves are not touched.
  EXPECT_TRUE(fs::exists(folder / "saves" / "prefs.json"));
  EXPECT_NE(r.output.find("Game is played first time."), std::string::npos) << "a fresh run each time";
}

TEST_F(NoDisplayRun, HeadlessAndScreenshotRunsAreNotTheDemo) {
  const std::string env = "TMPDIR=" + (dir / "tmp").string();
  const std::string data = " --data-dir " + (dir / "data").string();
  const ProgramRun headless = RunWithoutDisplay(env, "--headless --seconds 1" + data);
  EXPECT_EQ(headless.exitCode, 0) << headless.output;
  EXPECT_EQ(headless.output.find("headless demo"), std::string::npos) << headless.output;

  // The screenshot's size comes from the settings unless --resolution says otherwise.
  std::ofstream(dir / "data" / "settings.json") << R"({"version": 1, "resolution": "640x360"})";
  struct Case {
    std::string extra;
    int w, h;
  };
  for (const Case& c : {Case{"", 640, 360}, Case{" --resolution 800x450", 800, 450}}) {
    SCOPED_TRACE(c.extra);
    const fs::path shot = dir / "shot.png";
    const ProgramRun r = RunWithoutDisplay(env, "--screenshot " + shot.string() + " --at 1" + data + c.extra);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("headless demo"), std::string::npos) << r.output;
    Picture p;
    ASSERT_TRUE(Load(shot, p));
    EXPECT_EQ(p.w, c.w);
    EXPECT_EQ(p.h, c.h);
  }
  EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "no demo folder was made";
}

// DISPLAY names a server that is not there: one line saying so, and no game played unseen.
TEST_F(NoDisplayRun, ADisplayThatIsNotThereSaysSoAndExitsOne) {
  const ProgramRun r = dltest::RunDeadline(
      "--data-dir " + (dir / "data").string(),
      "timeout 30 env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:199 SDL_AUDIODRIVER=dummy TMPDIR=" +
          (dir / "tmp").string());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("deadline: cannot open display :199\n"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir / "data" / "prefs.json")) << "nothing played";
  EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "and no demo either";
}

}  // namespace

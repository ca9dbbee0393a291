/*
 * Runs scenes through RunScreenshot and checks the status it returns, the engine's state
 * afterwards and, on success, the PNG read back from disk. The fixture gives each test a scratch
 * directory that lasts until teardown. One scene changes colour at a known game time, so the
 * centre pixel tells which moment was captured.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>

#include "GlTestEnv.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/GameDisplay.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"
#include "support/scenery/RenderDemo.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    DL_REQUIRE_GL();
    Log::SetEcho(false);
    // The process id keeps test processes running at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("dl_shot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code passed in, a failed removal is ignored instead of throwing.
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

// A scene whose picture changes at 2 s of game time: a red square turns green.
void ColourAtTwoSeconds(Engine& e) {
  GameObject* c = ui::CreateCanvas(e, "Canvas");
  Image* img = ui::CreateImage(e, c, "Square", {0.5f, 0.5f}, {0, 0}, {400, 400}, {1, 0, 0, 1});
  img->Invoke("turn", 2.0, [img] { img->color = {0, 1, 0, 1}; });
}

TEST_F(Screenshot, WritesTheFrameAtTheGivenGameTimeAndQuits) {
  struct Case {
    double at;
    bool green;
  };
  // 1.9 falls just before the change at 2 s, 2.5 after it.
  for (Case c : {Case{0.0, false}, Case{1.9, false}, Case{2.5, true}}) {
    SCOPED_TRACE(c.at);
    Engine e;
    e.RegisterScene("Colour", ColourAtTwoSeconds);
    e.LoadScene("Colour");
    DisplayOptions o;
    o.width = 640;
    o.height = 360;
    o.screenshotPath = (dir / "shot.png").string();
    o.screenshotAt = c.at;
    ASSERT_EQ(RunScreenshot(e, o, 1.0f / 60), 0);
    EXPECT_FALSE(e.running());
    // The small margin absorbs rounding from summing 1/60 s steps.
    EXPECT_GE(e.time().time + 1e-6, c.at);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(o.screenshotPath.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    // Four bytes per pixel were requested, so row 180, column 320 starts at byte 462080.
    const unsigned char* centre = px + (180 * 640 + 320) * 4;
    EXPECT_EQ(centre[1] > 200, c.green) << int(centre[0]) << "," << int(centre[1]);
    EXPECT_EQ(centre[0] > 200, !c.green);
    stbi_image_free(px);
  }
}

TEST_F(Screenshot, AnUnwritablePathFailsWithStatusOne) {
  Engine e;
  e.RegisterScene(kRenderDemoScene, BuildRenderDemoScene);
  e.LoadScene(kRenderDemoScene);
  DisplayOptions o;
  o.width = 320;
  o.height = 200;
  // Only `dir` exists; its missing subdirectories make the write fail.
  o.screenshotPath = (dir / "no" / "such" / "dir" / "shot.png").string();
  EXPECT_EQ(RunScreenshot(e, o, 1.0f / 60), 1);
  EXPECT_FALSE(e.running());  // the game still leaves through its quit path
}

}  // namespace
}  // namespace dl

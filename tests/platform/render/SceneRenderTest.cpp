#include <gtest/gtest.h>

#include "GlTestEnv.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Figures.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderDemo.h"
#include "platform/render/RenderSettings.h"

namespace dl {
namespace {

using testing::PixelAt;
using testing::SharedGl;

class SceneRender : public ::testing::Test {
 protected:
  void SetUp() override {
    DL_REQUIRE_GL();
    Log::SetEcho(false);
  }
  PixelImage Shot(Engine& e, glm::ivec2 size = {320, 180}) { return SharedGl().renderer->RenderToImage(e, size); }
};

TEST_F(SceneRender, DemoSceneDraws) {
  Engine e;
  e.RegisterScene(kRenderDemoScene, BuildRenderDemoScene);
  e.LoadScene(kRenderDemoScene);
  e.Tick(1.0f / 60);
  PixelImage img = Shot(e, {1280, 720});
  testing::MaybeKeep(img, "demo");
  EXPECT_GT(SharedGl().renderer->stats().drawCalls, 100);
}

}  // namespace
}  // namespace dl

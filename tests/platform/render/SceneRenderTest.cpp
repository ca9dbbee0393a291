#include <gtest/gtest.h>

#include <functional>

#include "GlTestEnv.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ShadowPass.h"
#include "support/scenery/RenderDemo.h"

namespace dl {
namespace {

using testing::Near;
using testing::PixelAt;
using testing::SharedGl;

int Brightness(glm::ivec4 p) {
  return p.r + p.g + p.b;
}

// A camera at the origin looking along +Z, a sun from above-behind, a solid dark background.
class SceneRender : public ::testing::Test {
 protected:
  void SetUp() override {
    DL_REQUIRE_GL();
    Log::SetEcho(false);
    GameObject* cam = e.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    camera->clearFlags = Camera::Clear::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    GameObject* sun = e.CreateObject("Sun");
    sun->transform().localRotation = glm::quat(glm::radians(glm::vec3(50, 20, 0)));
    light = sun->AddComponent<Light>();
    light->color = {1, 1, 1, 1};
    settings = e.CreateObject("Env")->AddComponent<RenderSettings>();
    settings->fog = false;
  }
  PixelImage Shot(glm::ivec2 size = {320, 180}) {
    e.Tick(1.0f / 60);
    return SharedGl().renderer->RenderToImage(e, size);
  }
  // The sun straight down; the camera 6 m up and 2 m back, looking down 60 degrees at the ground.
  void LookDownOnTheGround() {
    light->transform().localRotation = glm::quat(glm::radians(glm::vec3(90, 0, 0)));
    camera->transform().localPosition = {0, 6, -2};
    camera->transform().localRotation = glm::quat(glm::radians(glm::vec3(60, 0, 0)));
  }
  // How bright the ground shows just below a world point in a 320x180 shot.
  int GroundAt(const PixelImage& img, glm::vec3 w) const {
    glm::vec4 c = camera->ProjectionMatrix(320.0f / 180.0f) * camera->ViewMatrix() * glm::vec4(w, 1);
    c /= c.w;
    const int x = static_cast<int>((c.x * 0.5f + 0.5f) * 320),
              y = static_cast<int>((0.5f - c.y * 0.5f) * 180);
    return Brightness(PixelAt(img, x, y + 12));
  }
  MeshRenderer* Put(PrimitiveKind k, glm::vec3 pos, glm::vec4 color, glm::vec3 scale = glm::vec3(1)) {
    return MakePart(e, nullptr, "Thing", k, pos, scale, Material::Colored(color))
        ->GetComponent<MeshRenderer>();
  }

  Engine e;
  Camera* camera = nullptr;
  Light* light = nullptr;
  RenderSettings* settings = nullptr;
};

TEST_F(SceneRender, EveryPrimitiveInFrontOfTheCameraCoversTheCentre) {
  for (int k = 0; k < kPrimitiveKindCount; ++k) {
    const auto kind = static_cast<PrimitiveKind>(k);
    SCOPED_TRACE(PrimitiveKindName(kind));
    Engine& eng = e;
    MeshRenderer* mr = Put(kind, {0, 0, 4}, {1, 1, 1, 1});
    // The plane lies flat; stand it up to face the camera (both sides of a plane are drawn).
    if (kind == PrimitiveKind::Plane)
      mr->transform().localRotation = glm::quat(glm::radians(glm::vec3(-90, 0, 0)));
    const PixelImage img = Shot();
    EXPECT_GT(Brightness(PixelAt(img, 160, 90)), 120) << "centre not covered";
    EXPECT_EQ(Brightness(PixelAt(img, 5, 5)), 0) << "corner should be background";
    eng.Destroy(mr->gameObject());
  }
}

TEST_F(SceneRender, RightOfTheTransformIsRightOnScreenAndUpIsUp) {
  Put(PrimitiveKind::Box, {1.2f, 0, 5}, {1, 0, 0, 1}, glm::vec3(0.5f));
  Put(PrimitiveKind::Box, {0, 1.0f, 5}, {0, 1, 0, 1}, glm::vec3(0.5f));
  const PixelImage img = Shot();
  testing::MaybeKeep(img, "axes");
  // +X (transform right) shows right of centre, +Y above it.
  int redX = 0, redN = 0, greenY = 0, greenN = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const glm::ivec4 p = PixelAt(img, x, y);
      if (p.r > 60 && p.g < 20 && p.b < 20) redX += x, ++redN;
      if (p.g > 60 && p.r < 20 && p.b < 20) greenY += y, ++greenN;
    }
  ASSERT_GT(redN, 0);
  ASSERT_GT(greenN, 0);
  // Box centres project to x = 197 and y = 59 with a 60 degree view.
  EXPECT_NEAR(redX / redN, 197, 8);
  EXPECT_NEAR(greenY / greenN, 62, 8);
}

TEST_F(SceneRender, LightIntensityAndAmbientBrightenTheBox) {
  Put(PrimitiveKind::Box, {0, 0, 4}, {0.8f, 0.8f, 0.8f, 1});
  // The sun shines along +Z, onto the face the camera sees.
  light->transform().localRotation = glm::quat(1, 0, 0, 0);
  settings->ambientIntensity = 0.2f;
  light->intensity = 0.0f;
  const int dark = Brightness(PixelAt(Shot(), 160, 90));
  light->intensity = 1.0f;
  const int lit = Brightness(PixelAt(Shot(), 160, 90));
  light->intensity = 2.0f;
  const int bright = Brightness(PixelAt(Shot(), 160, 90));
  EXPECT_GT(dark, 0);  // ambient alone still shows it
  EXPECT_GT(lit, dark + 150);
  EXPECT_GT(bright, lit + 30);
  settings->ambientIntensity = 0.0f;
  light->intensity = 0.0f;
  EXPECT_LT(Brightness(PixelAt(Shot(), 160, 90)), 10);
}

TEST_F(SceneRender, FogFadesFarThingsIntoTheFogColour) {
  settings->fog = true;
  settings->fogColor = {0, 0, 1, 1};
  settings->fogDensity = 0.05f;
  Put(PrimitiveKind::Box, {-1.5f, 0, 4}, {1, 1, 1, 1});
  Put(PrimitiveKind::Box, {30.0f, 0, 120}, {1, 1, 1, 1}, glm::vec3(24));
  const PixelImage img = Shot();
  testing::MaybeKeep(img, "fog");
  const glm::ivec4 nearPx = PixelAt(img, 101, 90);  // where the two box centres project
  const glm::ivec4 farPx = PixelAt(img, 199, 90);
  EXPECT_GT(nearPx.r, 150);
  EXPECT_LT(farPx.r, 30);
  EXPECT_GT(farPx.b, 200);
}

TEST_F(SceneRender, ShadowsDarkenTheGroundUnderABox) {
  LookDownOnTheGround();
  MeshRenderer* ground = Put(PrimitiveKind::Plane, {0, 0, 3}, {0.8f, 0.8f, 0.8f, 1}, {20, 1, 20});
  (void)ground;
  MeshRenderer* box = Put(PrimitiveKind::Box, {0, 1.5f, 3}, {0.8f, 0.1f, 0.1f, 1}, {1.5f, 0.2f, 1.5f});
  // Find where the point under the box lands on screen.
  const glm::mat4 vp = camera->ProjectionMatrix(320.0f / 180.0f) * camera->ViewMatrix();
  auto onScreen = [&](glm::vec3 w) {
    glm::vec4 c = vp * glm::vec4(w, 1);
    c /= c.w;
    return glm::ivec2(static_cast<int>((c.x * 0.5f + 0.5f) * 320),
                      static_cast<int>((0.5f - c.y * 0.5f) * 180));
  };
  const glm::ivec2 under = onScreen({0, 0, 3.0f}), aside = onScreen({3.0f, 0, 3.0f});
  (void)box;
  // The camera looks down at an angle, so the ground a little nearer than the point under the
  // slab is in its shadow but not hidden behind it.
  const PixelImage img = Shot();
  testing::MaybeKeep(img, "shadow");
  const int shaded = Brightness(PixelAt(img, under.x, under.y + 12));
  const int sunny = Brightness(PixelAt(img, aside.x, aside.y));
  EXPECT_LT(shaded, sunny - 100);
  light->shadows = false;
  const int unshaded = Brightness(PixelAt(Shot(), under.x, under.y + 12));
  EXPECT_GT(unshaded, shaded + 100);
}

// Meshes wholly outside the shadow map's box are drawn without a shadow look-up; one whose
// centre lies far outside while the mesh itself reaches under the caster still takes the shadow.
TEST_F(SceneRender, ShadowsFallOnMeshesWhoseCentreIsFarOutsideTheShadowMap) {
  LookDownOnTheGround();
  Put(PrimitiveKind::Box, {0, 1.5f, 3}, {0.8f, 0.1f, 0.1f, 1}, {1.5f, 0.2f, 1.5f});
  struct Case {
    const char* name;
    PrimitiveKind kind;
    glm::vec3 centre, scale;
  };
  const Case cases[] = {
      {"plane around the caster", PrimitiveKind::Plane, {0, 0, 3}, {20, 1, 20}},
      {"long plane, centre 90 m away", PrimitiveKind::Plane, {0, 0, 93}, {20, 1, 200}},
      {"wide plane, centre 90 m aside", PrimitiveKind::Plane, {90, 0, 3}, {200, 1, 20}},
      {"long slab, centre 90 m away", PrimitiveKind::Box, {0, -0.1f, 93}, {20, 0.2f, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshRenderer* ground = Put(c.kind, c.centre, {0.8f, 0.8f, 0.8f, 1}, c.scale);
    const PixelImage img = Shot();
    EXPECT_LT(GroundAt(img, {0, 0, 3.0f}), GroundAt(img, {3.0f, 0, 3.0f}) - 100);
    e.Destroy(ground->gameObject());
    e.Tick(1.0f / 60);  // gone before the next case's picture
  }
}

// Still casters are kept in a cached shadow map; one that moves must take its shadow along at
// once, and one that is switched off must take it away, even with a second camera (a top-down
// mini-map, drawn first here) looking at the same meshes.
TEST_F(SceneRender, CachedShadowsFollowACasterThatMovesOrGoes) {
  auto* map = e.CreateObject("MiniMap")->AddComponent<Camera>();
  map->depth = -1;
  map->orthographic = true;
  map->viewport = {0.75f, 0.75f, 0.25f, 0.25f};
  map->transform().localPosition = {0, 30, 3};
  map->transform().localRotation = glm::quat(glm::radians(glm::vec3(90, 0, 0)));
  LookDownOnTheGround();
  Put(PrimitiveKind::Plane, {0, 0, 3}, {0.8f, 0.8f, 0.8f, 1}, {20, 1, 20});
  MeshRenderer* box = Put(PrimitiveKind::Box, {0, 1.5f, 3}, {0.8f, 0.1f, 0.1f, 1}, {1.5f, 0.2f, 1.5f});
  const SceneStats& stats = SharedGl().renderer->scene().stats();
  for (uint32_t i = 0; i <= ShadowPass::kStillFrames + 1; ++i) Shot();
  PixelImage img = Shot();
  EXPECT_EQ(stats.shadows.cachedCasters, 2);
  EXPECT_FALSE(stats.shadows.cacheRedrawn) << "nothing moved, so the cached map stays";
  const int sunny = GroundAt(img, {3.0f, 0, 3.0f});
  EXPECT_LT(GroundAt(img, {0, 0, 3.0f}), sunny - 100);

  box->transform().localPosition = {3.0f, 1.5f, 3};
  img = Shot();
  testing::MaybeKeep(img, "shadow_moved");
  EXPECT_LT(GroundAt(img, {3.0f, 0, 3.0f}), sunny - 100) << "the shadow did not follow the box";
  EXPECT_GT(GroundAt(img, {0, 0, 3.0f}), sunny - 20) << "the old shadow stayed behind";

  box->SetEnabled(false);
  img = Shot();
  EXPECT_GT(GroundAt(img, {3.0f, 0, 3.0f}), sunny - 20) << "a disabled caster still casts";
}

// A 3D picture that repeats (a level frozen under a panel) is copied instead of drawn: the copy
// must look exactly as drawn, and any change to what the picture is made of must draw again.
TEST_F(SceneRender, ARepeatedPictureIsKeptAndEveryChangeDrawsAgain) {
  Renderer& r = *SharedGl().renderer;
  const int samplesBefore = r.samples;
  r.samples = 0;  // the game's software-GL setting; a multisampled target is never kept
  Put(PrimitiveKind::Plane, {0, -1, 6}, {0.8f, 0.8f, 0.8f, 1}, {20, 1, 20});
  MeshRenderer* box = Put(PrimitiveKind::Box, {0, 0, 5}, {0.8f, 0.1f, 0.1f, 1});
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"as built", [] {}},
      {"the box moves", [&] { box->transform().localPosition.x = 0.6f; }},
      {"the box is recoloured",
       [&] {
         box->material.color = {0.1f, 0.8f, 0.1f, 1};
       }},
      {"the light turns",
       [&] { light->transform().localRotation = glm::quat(glm::radians(glm::vec3(30, -40, 0))); }},
      {"fog comes in", [&] { settings->fog = true; }},
      {"the camera turns",
       [&] { camera->transform().localRotation = glm::quat(glm::radians(glm::vec3(0, 5, 0))); }},
      {"the box goes", [&] { box->SetEnabled(false); }},
  };
  PixelImage before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const PixelImage drawn = Shot();
    if (!before.rgba.empty()) {
      EXPECT_NE(drawn.rgba, before.rgba) << "a change was not drawn";
    }
    Shot();  // the picture repeats: kept from here
    const long long kept = r.stats().keptSceneFrames;
    const PixelImage copy = Shot();
    EXPECT_EQ(r.stats().keptSceneFrames, kept + 1);
    EXPECT_EQ(copy.rgba, drawn.rgba);
    before = copy;
  }
  r.samples = samplesBefore;
}

// A lower render scale draws the scene into fewer pixels and stretches it over the whole
// picture: the same things in the same places, with softer edges.
TEST_F(SceneRender, RenderScaleStretchesASmallerSceneOverThePicture) {
  Put(PrimitiveKind::Box, {0, 0, 4}, {1, 1, 1, 1});
  const PixelImage full = Shot();
  Renderer& r = *SharedGl().renderer;
  r.renderScale = 0.5f;
  const PixelImage half = Shot();
  r.renderScale = 1.0f;
  testing::MaybeKeep(half, "render_scale");
  ASSERT_EQ(half.width, full.width);
  EXPECT_NEAR(Brightness(PixelAt(half, 160, 90)), Brightness(PixelAt(full, 160, 90)), 12);
  EXPECT_EQ(Brightness(PixelAt(half, 5, 5)), 0);
  // Along a row through the box, the box's edges fall within a couple of pixels of each other.
  auto firstLit = [](const PixelImage& img) {
    int x = 0;
    while (x < img.width && Brightness(PixelAt(img, x, 90)) < 100) ++x;
    return x;
  };
  EXPECT_NEAR(firstLit(half), firstLit(full), 3);
}

TEST_F(SceneRender, ParticleBurstsShowWhilePlayingAndEnd) {
  GameObject* fx = e.CreateObject("Flash");
  fx->transform().localPosition = {0, 0, 2};
  auto* burst = fx->AddComponent<ParticleBurst>(ParticleSettings::MuzzleFlash());
  burst->settings.coneAngle = 5;
  e.Tick(1.0f / 60);
  EXPECT_EQ(Brightness(PixelAt(SharedGl().renderer->RenderToImage(e, {320, 180}), 160, 90)), 0);
  burst->Play();
  const PixelImage img = SharedGl().renderer->RenderToImage(e, {320, 180});
  EXPECT_GT(Brightness(PixelAt(img, 160, 90)), 200);
  EXPECT_GT(SharedGl().renderer->stats().particles, 0);
  for (int i = 0; i < 12; ++i) e.Tick(1.0f / 60);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_EQ(Brightness(PixelAt(Shot(), 160, 90)), 0);
}

TEST_F(SceneRender, CameraViewportAndCullingMask) {
  // A mini-map camera in the top-right quarter that sees only layer 5.
  Put(PrimitiveKind::Box, {0, 0, 4}, {1, 1, 1, 1});
  MeshRenderer* marker = Put(PrimitiveKind::Box, {0, 0, 4}, {1, 0, 0, 1}, glm::vec3(1.2f));
  marker->gameObject()->layer = 5;
  camera->cullingMask = ~(1u << 5);
  GameObject* mm = e.CreateObject("MiniMap");
  auto* mini = mm->AddComponent<Camera>();
  mini->depth = 1;
  mini->viewport = {0.5f, 0.5f, 0.5f, 0.5f};
  mini->cullingMask = 1u << 5;
  mini->clearFlags = Camera::Clear::SolidColor;
  mini->backgroundColor = {0, 0, 1, 1};
  const PixelImage img = Shot();
  testing::MaybeKeep(img, "viewport");
  const glm::ivec4 main = PixelAt(img, 160, 100), map = PixelAt(img, 240, 45), mapEdge = PixelAt(img, 165, 5);
  EXPECT_GT(main.g, 100);  // the white box, not the red marker
  EXPECT_GT(map.r, 100);
  EXPECT_LT(map.g, 30);  // the red marker only
  EXPECT_TRUE(Near(mapEdge, {0, 0, 255, 255}, 4));
  EXPECT_EQ(SharedGl().renderer->stats().cameras, 2);
}

TEST_F(SceneRender, DisabledAndDestroyedRenderersAreNotDrawn) {
  MeshRenderer* box = Put(PrimitiveKind::Box, {0, 0, 4}, {1, 1, 1, 1});
  box->SetEnabled(false);
  EXPECT_EQ(Brightness(PixelAt(Shot(), 160, 90)), 0);
  box->SetEnabled(true);
  box->gameObject()->SetActive(false);
  EXPECT_EQ(Brightness(PixelAt(Shot(), 160, 90)), 0);
  box->gameObject()->SetActive(true);
  EXPECT_GT(Brightness(PixelAt(Shot(), 160, 90)), 100);
  e.Destroy(box->gameObject());
  EXPECT_EQ(Brightness(PixelAt(Shot(), 160, 90)), 0);
}

TEST_F(SceneRender, MaterialMainTextureShowsAndFollowsChanges) {
  auto tex = Texture::Create(4, 4, {0, 1, 0, 1});
  Material m;
  m.mainTexture = tex;
  m.unlit = true;
  GameObject* q = MakePart(e, nullptr, "Screen", PrimitiveKind::Quad, {0, 0, 2}, glm::vec3(2), m);
  (void)q;
  glm::ivec4 p = PixelAt(Shot(), 160, 90);
  EXPECT_GT(p.g, 200);
  EXPECT_LT(p.r, 30);
  tex->Fill({1, 0, 0, 1});  // the texture replaced in place, as a picture download does
  p = PixelAt(Shot(), 160, 90);
  EXPECT_GT(p.r, 200);
  EXPECT_LT(p.g, 30);
}

// Meshes the camera cannot see are not drawn, yet one above the view still casts onto the
// ground in it; a caster that keeps moving leaves no trail of shadows in the per-frame map
// (only where it is and was is copied back from the cached one).
TEST_F(SceneRender, ShadowsComeFromCastersOutOfViewAndFollowOneThatKeepsMoving) {
  LookDownOnTheGround();
  Put(PrimitiveKind::Plane, {0, 0, 3}, {0.8f, 0.8f, 0.8f, 1}, {20, 1, 20});
  // 50 degrees above the camera's horizon, where its view ends 30 degrees below it.
  MeshRenderer* high = Put(PrimitiveKind::Box, {0, 12, 3}, {0.8f, 0.1f, 0.1f, 1}, {1.5f, 0.2f, 1.5f});
  const SceneStats& stats = SharedGl().renderer->scene().stats();
  for (uint32_t i = 0; i <= ShadowPass::kStillFrames + 1; ++i) Shot();
  PixelImage img = Shot();
  const int sunny = GroundAt(img, {3.0f, 0, 3.0f});
  EXPECT_LT(GroundAt(img, {0, 0, 3.0f}), sunny - 100) << "the caster above the view casts no shadow";
  const int drawn = stats.triangles;
  high->SetEnabled(false);
  Shot();
  EXPECT_EQ(stats.triangles, drawn) << "the box out of view was drawn";

  MeshRenderer* box = Put(PrimitiveKind::Box, {-3, 1.5f, 3}, {0.8f, 0.1f, 0.1f, 1}, {1.5f, 0.2f, 1.5f});
  for (uint32_t i = 0; i <= ShadowPass::kStillFrames + 1; ++i) Shot();
  for (int step = 1; step <= 6; ++step) {
    box->transform().localPosition = {-3.0f + step, 1.5f, 3};
    img = Shot();
  }
  EXPECT_GT(stats.shadows.movingCasters, 0);
  EXPECT_LT(GroundAt(img, {3.0f, 0, 3.0f}), sunny - 100) << "the shadow did not follow the box";
  for (const float x : {-3.0f, -1.0f, 1.0f})
    EXPECT_GT(GroundAt(img, {x, 0, 3.0f}), sunny - 20) << "a shadow stayed behind at x = " << x;
}

TEST_F(SceneRender, DemoSceneDrawsAStreet) {
  Engine demo;
  demo.RegisterScene(kRenderDemoScene, BuildRenderDemoScene);
  demo.LoadScene(kRenderDemoScene);
  demo.Tick(1.0f / 60);
  const PixelImage img = SharedGl().renderer->RenderToImage(demo, {1280, 720});
  testing::MaybeKeep(img, "demo");
  EXPECT_GT(SharedGl().renderer->stats().drawCalls, 100);
  // Sky at the top centre, road below the centre, the HUD's red health bar at the top left.
  const glm::ivec4 sky = PixelAt(img, 640, 150), road = PixelAt(img, 560, 650), bar = PixelAt(img, 100, 45);
  EXPECT_GT(Brightness(sky), Brightness(road));
  EXPECT_GT(bar.r, 150);
  EXPECT_LT(bar.g, 80);
}

}  // namespace
}  // namespace dl

#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SceneShaders.h"
#include "platform/render/SkyMesh.h"

namespace dl {
namespace {

// Approximates sRGB decoding with a plain 2.2 power, so 0.5 becomes about 0.22. Negative channels
// are raised to 0 first because pow is undefined for them; alpha is dropped.
glm::vec3 Linear(glm::vec4 srgb) {
  return glm::pow(glm::max(glm::vec3(srgb), glm::vec3(0.0f)), glm::vec3(2.2f));
}

// A layer outside 0..31 has no bit in the mask and is drawn by every camera; testing the range
// first also avoids an undefined shift.
bool Visible(const Camera& cam, const GameObject& obj) {
  const int layer = obj.layer;
  return layer < 0 || layer > 31 || (cam.cullingMask >> layer) & 1u;
}

// The clip volume of a view-projection as six planes, inside where dot(plane, (p, 1)) >= 0.
std::array<glm::vec4, 6> ClipPlanes(const glm::mat4& m) {
  const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]), y(m[0][1], m[1][1], m[2][1], m[3][1]),
      z(m[0][2], m[1][2], m[2][2], m[3][2]), w(m[0][3], m[1][3], m[2][3], m[3][3]);
  return {w + x, w - x, w + y, w - y, w + z, w - z};
}

// False when nothing of a primitive drawn with `model` can reach the clip volume, tested on the
// (possibly sheared) box its mesh fits in: half a unit each way, one along Y for the tall kinds.
bool MayShow(const std::array<glm::vec4, 6>& planes, PrimitiveKind kind, const glm::mat4& model) {
  const float halfY = PrimitiveHalfHeight(kind);
  const glm::vec3 c(model[3]), ax(model[0] * 0.5f), ay(model[1] * halfY), az(model[2] * 0.5f);
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    const float reach = std::abs(glm::dot(n, ax)) + std::abs(glm::dot(n, ay)) + std::abs(glm::dot(n, az));
    if (glm::dot(n, c) + p.w + reach < 0.0f) return false;
  }
  return true;
}

// Shadow caster range around the camera: shadows fade out past it, cheaply.
constexpr float kShadowRadius = 28.0f;
// The light's box moves in steps of this many metres (see DrawShadows).
constexpr float kShadowStep = 4.0f;
// The sky's grid cells, in pixels: its gradients and the sun's glow change too little across one
// to show that the colour is interpolated there.
constexpr glm::ivec2 kSkyCell(128, 32);
// The sky leaves out the cells this many of the largest opaque outlines hide.
constexpr int kSkyOccluders = 6;

// A sky program's source with the sky's colour functions after its #version line.
std::string WithSkyColor(const char* source) {
  std::string s = source;
  s.insert(s.find('\n') + 1, shaders::kSkyColor);
  return s;
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool SceneRenderer::Init(std::string* error) {
  if (ready_) return true;
  static_assert(kLitVariants == shaders::kLitVariants);
  for (int i = 0; i < kLitVariants; ++i) {
    if (!BuildLitProgram(lit_[i], i, "", error)) return false;
    Shader& l = lit_[i];
    itemLoc_[i] = {l.Location("uModel"),    l.Location("uNormalMat"), l.Location("uColor"),
                   l.Location("uTexScale"), l.Location("uEmission"),  l.Location("uSmooth")};
  }
  if (!shadowPass_.Init(error)) return false;
  if (!sky_.Build(WithSkyColor(shaders::kSkyVertex).c_str(), WithSkyColor(shaders::kSkyFragment).c_str(),
                  error))
    return false;
  if (!skyGrid_.Build(WithSkyColor(shaders::kSkyGridVertex).c_str(), shaders::kSkyGridFragment, error))
    return false;
  for (int k = 0; k < kPrimitiveKindCount; ++k) {
    const auto kind = static_cast<PrimitiveKind>(k);
    for (int d = 0; d < kPrimitiveDetailLevels; ++d) {
      // Kinds without levels share their one mesh.
      if (d > 0 && !PrimitiveHasDetailLevels(kind)) {
        meshes_[k][d] = nullptr;
        continue;
      }
      meshes_[k][d] = std::make_unique<GpuMesh>(MakePrimitiveMesh(kind, d));
    }
  }
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  if (!particles_.Init(error)) return false;
  ready_ = true;
  return true;
}

void SceneRenderer::WarmUp() {
  if (!ready_) return;
  shadowPass_.WarmUp(meshes_, shadowMapSize);
  if (!warmTexture_) warmTexture_ = Texture::Create(1, 1);
  glViewport(0, 0, 1, 1);
  glScissor(0, 0, 1, 1);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  for (Shader& l : lit_) {
    l.Use();
    l.Set("uViewProj", glm::mat4(1.0f));
    l.Set("uModel", glm::mat4(1.0f));
    l.Set("uTex", 0);
    l.Set("uShadowMap", 1);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowPass_.texture());
  glActiveTexture(GL_TEXTURE0);
  const GpuMesh& box = *meshes_[static_cast<int>(PrimitiveKind::Box)][0];
  // Opaque and blended, each with and without a texture.
  for (const bool blended : {false, true}) {
    if (blended) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    for (int i = 0; i < kLitVariants; ++i) {
      lit_[i].Use();
      glBindTexture(GL_TEXTURE_2D, i & 1 ? textures_.Get(warmTexture_) : 0u);
      box.Draw();
    }
  }
  glDisable(GL_BLEND);
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  const glm::vec2 fullScreen[] = {{-1, -1}, {3, -1}, {-1, 3}};
  glBufferData(GL_ARRAY_BUFFER, sizeof(fullScreen), fullScreen, GL_STREAM_DRAW);
  for (Shader* sky : {&sky_, &skyGrid_}) {
    sky->Use();
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glDepthFunc(GL_LESS);
  particles_.WarmUp();
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::Render(Engine& engine, glm::ivec2 target, glm::vec4 emptyColor) {
  stats_ = {};
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  RenderWorld* world = engine.FindSystem<RenderWorld>();
  std::vector<Camera*> cams;
  if (world) cams = world->cameras();
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (cams.empty() || cams.front()->viewport != glm::vec4(0, 0, 1, 1) ||
      cams.front()->clearFlags == Camera::Clear::Nothing) {
    glViewport(0, 0, target.x, target.y);
    glClearColor(emptyColor.r, emptyColor.g, emptyColor.b, emptyColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (world) TrackMovement(*world);
  if (record_) recordedCamera_ = -1;
  for (Camera* cam : cams) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    DrawCamera(*cam, *world, target);
    ++stats_.cameras;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
  glViewport(0, 0, target.x, target.y);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  textures_.Sweep();
}

void SceneRenderer::TrackMovement(RenderWorld& world) {
  // Once a frame, whatever the cameras: the shadow cache must see every move exactly once.
  for (MeshRenderer* mr : world.meshes()) {
    const glm::mat4 m = mr->transform().WorldMatrix();
    MeshRenderer::DrawState& ds = mr->drawState;
    // A move sets stillFrames to 0 and each unchanged frame adds one: an object that last moved in
    // frame 10 stands at 3 in frame 13. The count stops at its maximum, because wrapping round to
    // 0 would look like a move.
    if (m != ds.lastModel) {
      ds.lastModel = m;
      ds.stillFrames = 0;
    } else if (ds.stillFrames < UINT32_MAX) {
      ++ds.stillFrames;
    }
  }
}

// The order matters: DrawShadows picks its casters from what Collect gathered, and Clear sets the
// viewport and scissor that the later passes draw with, after the shadow map has used its own.
void SceneRenderer::DrawCamera(Camera& cam, RenderWorld& world, glm::ivec2 target) {
  View v = SetUpView(cam, world, target);
  Collect(cam, world, v);
  DrawShadows(v);
  Clear(cam, v);
  DrawLit(v, false);
  // The sky after the opaque meshes, at the far plane: only the pixels nothing covers pay for it.
  if (cam.clearFlags == Camera::Clear::Sky) DrawSky(v);
  // Blended meshes write no depth, so a sky drawn after them would paint over them.
  DrawLit(v, true);
  DrawParticles(world, v);
  glDisable(GL_SCISSOR_TEST);
}

// Turns the camera's fractional viewport into pixels, measured from the bottom left. On a 1280x720
// target, (0.75, 0.75, 0.25, 0.25) gives origin (960, 540) and size 320x180. Sizes are at least 1,
// which keeps the aspect ratio from dividing by zero.
SceneRenderer::View SceneRenderer::SetUpView(const Camera& cam, RenderWorld& world, glm::ivec2 target) const {
  View v{};
  const int vx = static_cast<int>(std::round(cam.viewport.x * target.x));
  const int vy = static_cast<int>(std::round(cam.viewport.y * target.y));
  const int vw = std::max(1, static_cast<int>(std::round(cam.viewport.z * target.x)));
  const int vh = std::max(1, static_cast<int>(std::round(cam.viewport.w * target.y)));
  v.viewport = {vx, vy, vw, vh};
  const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
  v.view = cam.ViewMatrix();
  v.proj = cam.ProjectionMatrix(aspect);
  v.viewProj = v.proj * v.view;
  v.camPos = cam.transform().position();
  v.camFwd = cam.transform().forward();
  v.orthographic = cam.orthographic;
  // proj[1][1] is cot(fov / 2) (or 1 / half height): half the viewport's pixels per unit.
  v.pixelsPerUnitAtOne = v.proj[1][1] * 0.5f * static_cast<float>(vh);

  // Static, because the View keeps a pointer to it after this call returns.
  static const RenderSettings kDefaults;
  v.settings = world.settings() ? world.settings() : &kDefaults;
  // Only the first registered light counts. Without one the direction is still valid for the
  // shaders, but the colour is black and ambient light is all that remains.
  Light* light = world.lights().empty() ? nullptr : world.lights().front();
  v.lightDir = light ? light->direction() : glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
  v.lightColor = light ? Linear(light->color) * std::max(light->intensity, 0.0f) : glm::vec3(0.0f);
  v.fogDensity = v.settings->fog ? std::max(v.settings->fogDensity, 0.0f) : 0.0f;
  v.shadows = light && light->shadows && light->intensity > 0.0f && !cam.orthographic;
  return v;
}

void SceneRenderer::Collect(const Camera& cam, RenderWorld& world, const View& v) {
  items_.clear();
  for (MeshRenderer* mr : world.meshes()) {
    if (!Visible(cam, *mr->gameObject())) continue;
    MeshRenderer::DrawState& ds = mr->drawState;
    const glm::mat4& m = ds.lastModel;  // this frame's, see TrackMovement
    const glm::vec3 p(m[3]);
    const float depth = glm::dot(p - v.camPos, v.camFwd);
    int detail = 0;
    if (PrimitiveHasDetailLevels(mr->mesh)) {
      const float radius = PrimitiveRoundRadius(mr->mesh, m);
      // A mesh around or behind the eye gets the finest level.
      const float pixels = v.orthographic   ? radius * v.pixelsPerUnitAtOne
                           : depth > radius ? radius * v.pixelsPerUnitAtOne / depth
                                            : 1e9f;
      // The level drawn last is the main view's; a mini-map's top-down view keeps none.
      detail = v.orthographic ? PrimitiveDetailFor(pixels, -1)
                              : (ds.detail = PrimitiveDetailFor(pixels, ds.detail));
    }
    items_.push_back({mr, m, depth, detail});
  }
  // Opaque front to back (less overdraw), then blended back to front; only what the view can
  // show (the shadow map takes its casters from every item).
  const std::array<glm::vec4, 6> planes = ClipPlanes(v.viewProj);
  opaque_.clear();
  blended_.clear();
  for (const Item& it : items_) {
    if (!MayShow(planes, it.mr->mesh, it.model)) continue;
    (it.mr->material.color.a < 0.999f ? blended_ : opaque_).push_back(&it);
  }
  std::sort(opaque_.begin(), opaque_.end(),
            [](const Item* a, const Item* b) { return a->viewDepth < b->viewDepth; });
  std::sort(blended_.begin(), blended_.end(),
            [](const Item* a, const Item* b) { return a->viewDepth > b->viewDepth; });
}

void SceneRenderer::DrawShadows(View& v) {
  if (!v.shadows || items_.empty()) return;
  // An orthographic light view around the ground ahead of the camera. Its centre moves in steps
  // of a few metres, so the cached map of still casters stays valid while the player walks
  // and turns within a step; the box is that much larger to cover the camera all the same.
  const glm::vec3 up = std::abs(v.lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 rot = glm::lookAt(glm::vec3(0.0f), v.lightDir, up);
  const glm::vec3 ahead = v.camPos + v.camFwd * (kShadowRadius * 0.6f);
  glm::vec3 c = glm::vec3(rot * glm::vec4(ahead, 1.0f));
  c = glm::round(c / kShadowStep) * kShadowStep;
  const float r = kShadowRadius + kShadowStep;
  // Light space looks down -Z: the box runs from 60 m before the centre to 80 m past it.
  const glm::mat4 lp = glm::ortho(c.x - r, c.x + r, c.y - r, c.y + r, -c.z - 60.0f, -c.z + 80.0f);
  v.lightViewProj = lp * rot;
  casters_.clear();
  // Only casters inside the light's box: the map's cache stays valid as long as the box does,
  // and a still caster keeps its side of the box.
  const std::array<glm::vec4, 6> planes = ClipPlanes(v.lightViewProj);
  for (const Item& it : items_) {
    const MeshRenderer& mr = *it.mr;
    if (!mr.castShadows || mr.material.unlit || mr.material.color.a < 0.5f) continue;
    if (!MayShow(planes, mr.mesh, it.model)) continue;
    casters_.push_back({it.mr, &it.model});
  }
  const float texel = 2.0f * r / static_cast<float>(shadowMapSize);
  v.shadows = shadowPass_.Draw(v.lightViewProj, texel, casters_, meshes_, shadowMapSize, record_);
  stats_.drawCalls += shadowPass_.stats().drawCalls;
  stats_.shadows = shadowPass_.stats();
}

void SceneRenderer::Clear(const Camera& cam, const View& v) {
  glViewport(v.viewport.x, v.viewport.y, v.viewport.z, v.viewport.w);
  // glClear ignores the viewport and obeys the scissor, so without it a small camera would wipe
  // the whole target.
  glScissor(v.viewport.x, v.viewport.y, v.viewport.z, v.viewport.w);
  glEnable(GL_SCISSOR_TEST);
  // The depth clear does nothing while depth writes are masked off.
  glDepthMask(GL_TRUE);
  switch (cam.clearFlags) {
    // Neither touches colour: DrawSky fills whatever the opaque meshes leave open, and DepthOnly
    // keeps the picture of the cameras before it.
    case Camera::Clear::Sky:
    case Camera::Clear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::Clear::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::Clear::Nothing:
      break;
  }
}

void SceneRenderer::DrawSky(const View& v) {
  const RenderSettings& rs = *v.settings;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // the sky sits exactly on the far plane, where the clear left depth
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  const glm::vec3 sunDir = -v.lightDir;
  const float disc = SunDiscRadius(v.lightColor);
  const glm::vec4 exactBox = disc > 0.0f ? ScreenBoxAround(v.viewProj, sunDir, disc) : glm::vec4(0.0f);
  SkyOutlines(v);
  BuildSkyMesh({v.viewport.z, v.viewport.w}, kSkyCell, exactBox, skyOutlines_, &skyMesh_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  const glm::mat4 invViewProj = glm::inverse(v.viewProj);
  for (const bool exact : {false, true}) {
    const std::vector<glm::vec2>& tris = exact ? skyMesh_.exact : skyMesh_.grid;
    if (tris.empty()) continue;
    Shader& sky = exact ? sky_ : skyGrid_;
    sky.Use();
    sky.Set("uInvViewProj", invViewProj);
    sky.Set("uTop", Linear(rs.skyTop));
    sky.Set("uHorizon", Linear(rs.skyHorizon));
    sky.Set("uGround", Linear(rs.groundColor));
    sky.Set("uSunDir", sunDir);
    sky.Set("uSunColor", v.lightColor);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(glm::vec2)), tris.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(tris.size()));
    ++stats_.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void SceneRenderer::SkyOutlines(const View& v) {
  // The largest opaque outlines on screen: the ground and the nearest walls (see SkyMesh.h).
  const glm::vec2 size(v.viewport.z, v.viewport.w);
  skyOutlines_.clear();
  for (const Item* it : opaque_) {
    ScreenPolygon outline = OccluderOutline(it->mr->mesh, v.viewProj * it->model, size);
    if (outline.size() < 3) continue;
    const float area = TwiceArea(outline);
    auto smaller = std::find_if(skyOutlines_.begin(), skyOutlines_.end(),
                                [&](const ScreenPolygon& o) { return TwiceArea(o) < area; });
    if (smaller == skyOutlines_.end() && skyOutlines_.size() >= kSkyOccluders) continue;
    skyOutlines_.insert(smaller, std::move(outline));
    if (skyOutlines_.size() > kSkyOccluders) skyOutlines_.pop_back();
  }
}

void SceneRenderer::DrawLit(const View& v, bool blended) {
  const std::vector<const Item*>& list = blended ? blended_ : opaque_;
  if (list.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  for (Shader& lit : lit_) SetViewUniforms(lit, v);
  litInUse_ = -1;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, v.shadows ? shadowPass_.texture() : 0);
  glActiveTexture(GL_TEXTURE0);
  if (record_ && !blended && !v.orthographic && recordedCamera_ < 0) {
    recordedView_ = v;
    recordedCamera_ = stats_.cameras;
  }
  if (blended) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  // Software GL bins a pass's triangles on this thread and shades them on its own threads only
  // once the work is flushed: handed over every so many draws, the shading of the first meshes
  // runs while the next ones are binned instead of after all of them (a fifth off the heaviest
  // level's frame on four llvmpipe threads). A GPU driver just submits a little earlier.
  int sinceFlush = 0;
  for (const Item* it : list) {
    DrawItem(*it, v);
    if (++sinceFlush == kDrawsPerFlush) {
      glFlush();
      sinceFlush = 0;
    }
  }
  glDepthMask(GL_TRUE);
}

void SceneRenderer::SetViewUniforms(Shader& lit, const View& v) const {
  const RenderSettings& rs = *v.settings;
  lit.Use();
  lit.Set("uViewProj", v.viewProj);
  lit.Set("uLightViewProj", v.lightViewProj);
  lit.Set("uLightDir", v.lightDir);
  lit.Set("uLightColor", v.lightColor);
  lit.Set("uAmbSky", Linear(rs.ambientSky) * rs.ambientIntensity);
  lit.Set("uAmbGround", Linear(rs.ambientGround) * rs.ambientIntensity);
  lit.Set("uCamPos", v.camPos);
  lit.Set("uFogColor", Linear(rs.fogColor));
  lit.Set("uFogDensity", v.fogDensity);
  lit.Set("uTex", 0);
  lit.Set("uShadowMap", 1);
}

bool SceneRenderer::BuildLitProgram(Shader& out, int variant, const char* extraDefines, std::string* error) {
  const std::string defines = std::string(shaders::kLitVariantDefines[variant]) + extraDefines;
  std::string vertex = shaders::kLitVertex, fragment = shaders::kLitFragment;
  vertex.insert(vertex.find('\n') + 1, defines);
  fragment.insert(fragment.find('\n') + 1, defines);
  return out.Build(vertex.c_str(), fragment.c_str(), error);
}

bool SceneRenderer::UseRecordedLighting(Shader& lit) {
  if (recordedCamera_ < 0) return false;
  SetViewUniforms(lit, recordedView_);
  const glm::mat4 model(1.0f);
  const glm::mat3 normalMat(1.0f);
  lit.Set("uModel", model);
  lit.Set("uNormalMat", normalMat);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, recordedView_.shadows ? shadowPass_.texture() : 0);
  glActiveTexture(GL_TEXTURE0);
  litInUse_ = -1;
  return true;
}

int SceneRenderer::LitVariant(const Material& m, bool textured, bool shadowed) {
  if (m.unlit) return 8 + (textured ? 1 : 0);
  return (shadowed ? 4 : 0) + (m.smoothness > 0.0f ? 2 : 0) + (textured ? 1 : 0);
}

bool SceneRenderer::InShadowReach(const Item& it, const View& v) {
  if (!v.shadows) return false;
  // Every primitive lies within half a unit of its centre along X and Z and one unit along Y,
  // so its model's columns, so scaled, bound it.
  const glm::mat4& m = it.model;
  const float radius = 0.5f * glm::length(glm::vec3(m[0])) + glm::length(glm::vec3(m[1])) +
                       0.5f * glm::length(glm::vec3(m[2]));
  // The light's view is orthographic: its box is -1..1 on each axis, each scaled by its row.
  const glm::mat4& l = v.lightViewProj;
  const glm::vec3 c(l * m[3]);
  for (int axis = 0; axis < 3; ++axis) {
    const float scale = glm::length(glm::vec3(l[0][axis], l[1][axis], l[2][axis]));
    if (std::abs(c[axis]) > 1.0f + radius * scale) return false;
  }
  return true;
}

void SceneRenderer::DrawItem(const Item& it, const View& v) {
  const glm::mat4& viewProj = v.viewProj;
  const Material& mat = it.mr->material;
  const GLuint tex = textures_.Get(mat.mainTexture);
  // What lies wholly outside the shadow map's box is lit there anyway: no look-up to pay.
  const int variant = LitVariant(mat, tex != 0, !mat.unlit && InShadowReach(it, v));
  if (variant != litInUse_) {
    lit_[variant].Use();
    litInUse_ = variant;
  }
  const ItemUniforms& u = itemLoc_[variant];
  glUniformMatrix4fv(u.model, 1, GL_FALSE, &it.model[0][0]);
  const glm::mat3 normalMat(glm::inverseTranspose(it.model));
  glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, &normalMat[0][0]);
  const glm::vec4 color(Linear(mat.color), mat.color.a);
  glUniform4fv(u.color, 1, &color[0]);
  glBindTexture(GL_TEXTURE_2D, tex);
  glUniform2fv(u.texScale, 1, &mat.textureScale[0]);
  const glm::vec3 emission = Linear(glm::vec4(mat.emission, 1.0f));
  glUniform3fv(u.emission, 1, &emission[0]);
  glUniform1f(u.smooth, std::clamp(mat.smoothness, 0.0f, 1.0f));
  // A mirrored scale flips the winding; planes and quads are seen from both sides.
  const bool mirrored = glm::determinant(glm::mat3(it.model)) < 0.0f;
  if (PrimitiveIsClosed(it.mr->mesh))
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(mirrored ? GL_CCW : GL_CW);  // see Camera::ViewMatrix: the view mirrors Z
  const GpuMesh& mesh = *meshes_[static_cast<int>(it.mr->mesh)][it.detail];
  mesh.Draw();
  if (record_) {
    record_->push_back({.kind = it.mr->mesh,
                        .detail = it.detail,
                        .clipFromObject = viewProj * it.model,
                        .culled = PrimitiveIsClosed(it.mr->mesh),
                        .frontClockwise = !mirrored,
                        .worldFromObject = it.model,
                        .camera = stats_.cameras,
                        .litVariant = variant,
                        .blended = mat.color.a < 0.999f,
                        .color = color,
                        .emission = emission,
                        .smoothness = std::clamp(mat.smoothness, 0.0f, 1.0f),
                        .textureScale = mat.textureScale,
                        .texture = tex ? mat.mainTexture : nullptr});
  }
  stats_.triangles += mesh.indexCount() / 3;
  ++stats_.drawCalls;
}

void SceneRenderer::DrawParticles(RenderWorld& world, const View& v) {
  const ParticleStats drawn =
      particles_.Draw(world.particles(), {v.view, v.viewProj, v.camPos, v.fogDensity});
  stats_.particles += drawn.particles;
  stats_.drawCalls += drawn.drawCalls;
}

}  // namespace dl

#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SceneShaders.h"

namespace dl {
namespace {

glm::vec3 Linear(glm::vec4 srgb) {
  return glm::pow(glm::max(glm::vec3(srgb), glm::vec3(0.0f)), glm::vec3(2.2f));
}

bool Visible(const Camera& cam, const GameObject& obj) {
  const int layer = obj.layer;
  return layer < 0 || layer > 31 || (cam.cullingMask >> layer) & 1u;
}

// Shadow caster range around the camera: shadows fade out past it, cheaply.
constexpr float kShadowRadius = 28.0f;

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
}

bool SceneRenderer::Init(std::string* error) {
  if (ready_) return true;
  if (!lit_.Build(shaders::kLitVertex, shaders::kLitFragment, error)) return false;
  if (!depth_.Build(shaders::kDepthVertex, shaders::kDepthFragment, error)) return false;
  if (!sky_.Build(shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
  if (!particle_.Build(shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
  for (int k = 0; k < kPrimitiveKindCount; ++k)
    meshes_[k] = std::make_unique<GpuMesh>(MakePrimitiveMesh(static_cast<PrimitiveKind>(k)));
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  const GLsizei stride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  ready_ = true;
  return true;
}

bool SceneRenderer::EnsureShadowMap() {
  if (shadowTex_ && shadowTexSize_ == shadowMapSize) return true;
  GLint prevFbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
  if (!shadowTex_) {
    glGenTextures(1, &shadowTex_);
    glGenFramebuffers(1, &shadowFbo_);
  }
  shadowTexSize_ = shadowMapSize;
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
  return ok;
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
  textures_.Sweep();
}

void SceneRenderer::DrawCamera(Camera& cam, RenderWorld& world, glm::ivec2 target) {
  const int vx = static_cast<int>(std::round(cam.viewport.x * target.x));
  const int vy = static_cast<int>(std::round(cam.viewport.y * target.y));
  const int vw = std::max(1, static_cast<int>(std::round(cam.viewport.z * target.x)));
  const int vh = std::max(1, static_cast<int>(std::round(cam.viewport.w * target.y)));
  const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
  const glm::mat4 view = cam.ViewMatrix();
  const glm::mat4 proj = cam.ProjectionMatrix(aspect);
  const glm::mat4 viewProj = proj * view;
  const glm::vec3 camPos = cam.transform().position();
  const glm::vec3 camFwd = cam.transform().forward();

  static const RenderSettings kDefaults;
  const RenderSettings& rs = world.settings() ? *world.settings() : kDefaults;
  Light* light = world.lights().empty() ? nullptr : world.lights().front();
  const glm::vec3 lightDir = light ? light->direction() : glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
  const glm::vec3 lightColor =
      light ? Linear(light->color) * std::max(light->intensity, 0.0f) : glm::vec3(0.0f);
  const float fogDensity = rs.fog ? std::max(rs.fogDensity, 0.0f) : 0.0f;

  // Collect what this camera sees.
  items_.clear();
  for (MeshRenderer* mr : world.meshes()) {
    if (!Visible(cam, *mr->gameObject())) continue;
    const glm::mat4 m = mr->transform().WorldMatrix();
    const glm::vec3 p(m[3]);
    items_.push_back({mr, m, glm::dot(p - camPos, camFwd)});
  }

  // Shadows: an orthographic light view around the part of the scene near the camera.
  const bool shadows = light && light->shadows && light->intensity > 0.0f && !cam.orthographic;
  glm::mat4 lightViewProj(1.0f);
  if (shadows && EnsureShadowMap()) {
    glm::vec3 centre = camPos + camFwd * (kShadowRadius * 0.6f);
    const glm::vec3 up = std::abs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lv = glm::lookAt(centre - lightDir * 60.0f, centre, up);
    // Snap the centre to shadow texels so shadows do not shimmer as the camera moves.
    const float texel = 2.0f * kShadowRadius / static_cast<float>(shadowMapSize);
    glm::vec4 c = lv * glm::vec4(centre, 1.0f);
    const glm::vec2 snap = glm::floor(glm::vec2(c) / texel) * texel - glm::vec2(c);
    lv = glm::translate(glm::mat4(1.0f), glm::vec3(snap, 0.0f)) * lv;
    const glm::mat4 lp =
        glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 1.0f, 140.0f);
    lightViewProj = lp * lv;
    DrawShadowMap(lightViewProj, items_);
  }

  // DrawShadowMap put the caller's framebuffer back.
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (cam.clearFlags) {
    case Camera::Clear::Sky:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::Clear::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::Clear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::Clear::Nothing:
      break;
  }
  if (cam.clearFlags == Camera::Clear::Sky) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    sky_.Use();
    sky_.Set("uInvViewProj", glm::inverse(viewProj));
    sky_.Set("uTop", Linear(rs.skyTop));
    sky_.Set("uHorizon", Linear(rs.skyHorizon));
    sky_.Set("uGround", Linear(rs.groundColor));
    sky_.Set("uSunDir", -lightDir);
    sky_.Set("uSunColor", lightColor);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // see Camera::ViewMatrix: the view mirrors Z
  lit_.Use();
  lit_.Set("uViewProj", viewProj);
  lit_.Set("uLightViewProj", lightViewProj);
  lit_.Set("uLightDir", lightDir);
  lit_.Set("uLightColor", lightColor);
  lit_.Set("uAmbSky", Linear(rs.ambientSky) * rs.ambientIntensity);
  lit_.Set("uAmbGround", Linear(rs.ambientGround) * rs.ambientIntensity);
  lit_.Set("uCamPos", camPos);
  lit_.Set("uFogColor", Linear(rs.fogColor));
  lit_.Set("uFogDensity", fogDensity);
  lit_.Set("uShadows", shadows ? 1 : 0);
  lit_.Set("uShadowTexel", 1.0f / static_cast<float>(std::max(shadowTexSize_, 1)));
  lit_.Set("uTex", 0);
  lit_.Set("uShadowMap", 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);

  auto drawItem = [&](const Item& it) {
    const Material& mat = it.mr->material;
    lit_.Set("uModel", it.model);
    lit_.Set("uNormalMat", glm::mat3(glm::inverseTranspose(it.model)));
    lit_.Set("uColor", glm::vec4(Linear(mat.color), mat.color.a));
    const GLuint tex = textures_.Get(mat.mainTexture);
    lit_.Set("uHasTex", tex ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    lit_.Set("uTexScale", mat.textureScale);
    lit_.Set("uEmission", Linear(glm::vec4(mat.emission, 1.0f)));
    lit_.Set("uSmooth", std::clamp(mat.smoothness, 0.0f, 1.0f));
    lit_.Set("uUnlit", mat.unlit ? 1 : 0);
    // A mirrored scale flips the winding; planes and quads are seen from both sides.
    const bool mirrored = glm::determinant(glm::mat3(it.model)) < 0.0f;
    const bool twoSided = it.mr->mesh == PrimitiveKind::Plane || it.mr->mesh == PrimitiveKind::Quad;
    if (twoSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    meshes_[static_cast<int>(it.mr->mesh)]->Draw();
    ++stats_.drawCalls;
  };

  // Opaque front to back (less overdraw), then blended back to front.
  std::vector<const Item*> opaque, blended;
  for (const Item& it : items_) (it.mr->material.color.a < 0.999f ? blended : opaque).push_back(&it);
  std::sort(opaque.begin(), opaque.end(),
            [](const Item* a, const Item* b) { return a->viewDepth < b->viewDepth; });
  std::sort(blended.begin(), blended.end(),
            [](const Item* a, const Item* b) { return a->viewDepth > b->viewDepth; });
  glDisable(GL_BLEND);
  for (const Item* it : opaque) drawItem(*it);
  if (!blended.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item* it : blended) drawItem(*it);
    glDepthMask(GL_TRUE);
  }
  DrawParticles(world, viewProj, view, camPos, fogDensity);
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::DrawShadowMap(const glm::mat4& lightViewProj, const std::vector<Item>& items) {
  GLint prevFbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowTexSize_, shadowTexSize_);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces cast: thin planes and open meshes still throw a shadow.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  depth_.Set("uLightViewProj", lightViewProj);
  for (const Item& it : items) {
    if (!it.mr->castShadows || it.mr->material.unlit || it.mr->material.color.a < 0.5f) continue;
    depth_.Set("uModel", it.model);
    meshes_[static_cast<int>(it.mr->mesh)]->Draw();
    ++stats_.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
}

void SceneRenderer::DrawParticles(RenderWorld& world, const glm::mat4& viewProj, const glm::mat4& view,
                                  glm::vec3 camPos, float fogDensity) {
  if (world.particles().empty()) return;
  // Camera right and up in world space, for billboards.
  const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
  const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  particle_.Use();
  particle_.Set("uViewProj", viewProj);
  particle_.Set("uCamPos", camPos);
  particle_.Set("uFogDensity", fogDensity);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  for (int pass = 0; pass < 2; ++pass) {
    const bool additive = pass == 1;
    particleVerts_.clear();
    for (ParticleBurst* pb : world.particles()) {
      if (pb->settings.additive != additive || pb->particles().empty()) continue;
      const glm::mat4 toWorld = pb->settings.localSpace ? pb->transform().WorldMatrix() : glm::mat4(1.0f);
      for (const ParticleBurst::Particle& p : pb->particles()) {
        const glm::vec3 c = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        const float s = pb->SizeOf(p) * 0.5f;
        const glm::vec4 col = pb->ColorOf(p);
        const float cs = std::cos(p.spin) * s, sn = std::sin(p.spin) * s;
        const glm::vec3 ax = right * cs + up * sn, ay = -right * sn + up * cs;
        const glm::vec3 corners[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int idx : {0, 1, 2, 0, 2, 3}) {
          particleVerts_.insert(particleVerts_.end(), {corners[idx].x, corners[idx].y, corners[idx].z,
                                                       uvs[idx].x, uvs[idx].y, col.r, col.g, col.b, col.a});
        }
        ++stats_.particles;
      }
    }
    if (particleVerts_.empty()) continue;
    if (additive)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    particle_.Set("uAdditive", additive ? 1 : 0);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVerts_.size() * sizeof(float)),
                 particleVerts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVerts_.size() / 9));
    ++stats_.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace dl

#include "platform/render/ShadowPass.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SceneShaders.h"

namespace dl {
namespace {

// Generation 0 means that no cached map has been drawn yet, so no mark can match it.
bool InCache(const MeshRenderer& mr, uint64_t generation) {
  return generation != 0 && mr.drawState.shadowCache == generation;
}

bool Promotable(const MeshRenderer& mr, uint64_t generation) {
  return !InCache(mr, generation) && mr.drawState.stillFrames >= ShadowPass::kStillFrames;
}

// The smallest rectangle holding both (x0, y0, x1, y1; empty when x1 <= x0).
glm::ivec4 Union(glm::ivec4 a, glm::ivec4 b) {
  if (a.z <= a.x) return b;
  if (b.z <= b.x) return a;
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

}  // namespace

void ShadowPass::MovingRects(const glm::mat4& lightViewProj, const std::vector<ShadowCaster>& casters,
                             std::vector<Patch>* out) const {
  out->clear();
  // One rectangle a moving thing (the casters under one root, a figure's parts), not one for
  // all: figures far apart would otherwise span most of the map between them. The light's view
  // is orthographic, so each caster's box (see PrimitiveMesh.h for the sizes) lands on the map
  // as its centre plus the reach of its three half axes.
  for (const ShadowCaster& c : casters) {
    if (InCache(*c.mr, generation_)) continue;
    const Transform* top = &c.mr->transform();
    while (top->parent()) top = top->parent();
    const uint64_t root = top->gameObject()->serial();
    const glm::mat4 m = lightViewProj * *c.model;
    const PrimitiveKind kind = c.mr->mesh;
    const float halfY = PrimitiveHalfHeight(kind);
    const glm::vec2 centre(m[3]);
    const glm::vec2 reach = glm::abs(glm::vec2(m[0])) * 0.5f + glm::abs(glm::vec2(m[1])) * halfY +
                            glm::abs(glm::vec2(m[2])) * 0.5f;
    // Clip space to texels, a texel more each way for rounding and the filtered look-up.
    const glm::vec2 scale(0.5f * static_cast<float>(size_));
    const glm::ivec2 a = glm::clamp(glm::ivec2(glm::floor((centre - reach + 1.0f) * scale)) - 1, 0, size_);
    const glm::ivec2 b = glm::clamp(glm::ivec2(glm::ceil((centre + reach + 1.0f) * scale)) + 1, 0, size_);
    const glm::ivec4 rect(a.x, a.y, b.x, b.y);
    auto same = std::find_if(out->begin(), out->end(), [&](const Patch& p) { return p.root == root; });
    if (same == out->end())
      out->push_back({root, rect});
    else
      same->rect = Union(same->rect, rect);
  }
}

ShadowPass::ShadowPass() = default;

ShadowPass::~ShadowPass() {
  for (Target* t : {&cached_, &frame_}) {
    if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
    if (t->tex) glDeleteTextures(1, &t->tex);
  }
}

bool ShadowPass::Init(std::string* error) {
  return depth_.Build(shaders::kDepthVertex, shaders::kDepthFragment, error);
}

bool ShadowPass::EnsureTargets(int size) {
  if (cached_.tex && size_ == size) return true;
  GLint prevFbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
  bool ok = true;
  for (Target* t : {&cached_, &frame_}) {
    if (!t->tex) {
      glGenTextures(1, &t->tex);
      glGenFramebuffers(1, &t->fbo);
    }
    glBindTexture(GL_TEXTURE_2D, t->tex);
    // Float depth: software GL reads each of a look-up's four texels as it is, where 24-bit
    // depth is unpacked and scaled texel by texel (the same shadows, to the pixel).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    // Linear filtering with compare mode: each look-up is a 2x2 filtered test in hardware.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t->tex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
  size_ = size;
  cacheValid_ = false;
  return ok;
}

bool ShadowPass::CacheIsValid(const glm::mat4& lightViewProj,
                              const std::vector<ShadowCaster>& casters) const {
  if (!cacheValid_ || lightViewProj != cachedLightViewProj_) return false;
  int held = 0, promotable = 0, moving = 0;
  for (const ShadowCaster& c : casters) {
    const MeshRenderer& mr = *c.mr;
    if (InCache(mr, generation_)) {
      if (mr.drawState.stillFrames == 0) return false;  // moved this frame
      ++held;
    } else {
      ++moving;
      promotable += Promotable(mr, generation_);
    }
  }
  // A caster of the map left, was disabled or stopped casting.
  if (held != cachedCount_) return false;
  // Enough casters have come to rest to be worth a redraw (a scene that just loaded).
  return promotable == 0 || (promotable < 16 && promotable * 2 < moving);
}

void ShadowPass::DrawCasters(const std::vector<ShadowCaster>& casters, bool cached, float texelWorld,
                             const PrimitiveMeshes& meshes, const glm::mat4& lightViewProj,
                             std::vector<DrawRecord>* record) {
  for (const ShadowCaster& c : casters) {
    MeshRenderer& mr = *c.mr;
    if (cached != InCache(mr, generation_)) continue;
    const PrimitiveKind kind = mr.mesh;
    int detail = 0;
    // Round meshes need only as many segments as the map has texels across them.
    if (PrimitiveHasDetailLevels(kind))
      detail = PrimitiveDetailFor(PrimitiveRoundRadius(kind, *c.model) / texelWorld, -1);
    // A mirrored scale turns the winding around. The light's view is not mirrored (unlike the
    // camera's), so counter-clockwise faces it.
    const bool mirrored = glm::determinant(glm::mat3(*c.model)) < 0.0f;
    if (PrimitiveIsClosed(kind))
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    depth_.Set("uModel", *c.model);
    meshes[static_cast<int>(kind)][detail]->Draw();
    if (record)
      record->push_back({.kind = kind,
                         .detail = detail,
                         .clipFromObject = lightViewProj * *c.model,
                         .culled = PrimitiveIsClosed(kind),
                         .frontClockwise = mirrored,
                         .worldFromObject = *c.model,
                         .camera = -1});
    ++stats_.drawCalls;
  }
}

// Uses the same program, depth test and polygon offset switch as Draw, so that the driver meets
// this mix early. The viewport of one pixel keeps the cost down.
void ShadowPass::WarmUp(const PrimitiveMeshes& meshes, int size) {
  if (!EnsureTargets(size)) return;
  GLint prevFbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
  glViewport(0, 0, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  depth_.Use();
  depth_.Set("uLightViewProj", glm::mat4(1.0f));
  depth_.Set("uModel", glm::mat4(1.0f));
  meshes[static_cast<int>(PrimitiveKind::Box)][0]->Draw();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
  // Makes the next Draw clear and fill the cached map, whose contents are still undefined if it
  // was just allocated.
  cacheValid_ = false;
}

bool ShadowPass::Draw(const glm::mat4& lightViewProj, float texelWorld,
                      const std::vector<ShadowCaster>& casters, const PrimitiveMeshes& meshes, int size,
                      std::vector<DrawRecord>* record) {
  stats_ = {};
  if (!EnsureTargets(size)) return false;
  GLint prevFbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
  glViewport(0, 0, size_, size_);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  depth_.Set("uLightViewProj", lightViewProj);

  if (!CacheIsValid(lightViewProj, casters)) {
    ++generation_;
    cachedCount_ = 0;
    for (const ShadowCaster& c : casters) {
      if (c.mr->drawState.stillFrames < kStillFrames) continue;
      c.mr->drawState.shadowCache = generation_;
      ++cachedCount_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, cached_.fbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCasters(casters, true, texelWorld, meshes, lightViewProj, record);
    cachedLightViewProj_ = lightViewProj;
    cacheValid_ = true;
    stats_.cacheRedrawn = true;
  }
  stats_.cachedCasters = cachedCount_;
  stats_.movingCasters = static_cast<int>(casters.size()) - cachedCount_;
  sampled_ = cached_.tex;
  if (stats_.movingCasters > 0) {
    // The per-frame map is the cached one with the moving casters on top: only the texels they
    // cover now or covered when it was last drawn need the cached depth again.
    MovingRects(lightViewProj, casters, &moving_);
    // Each thing's rectangle now grown by where it was, then those of things gone since.
    restore_ = moving_;
    for (Patch& p : restore_) {
      auto was = std::find_if(drawn_.begin(), drawn_.end(), [&](const Patch& d) { return d.root == p.root; });
      if (was != drawn_.end()) p.rect = Union(p.rect, was->rect);
    }
    for (const Patch& d : drawn_)
      if (std::none_of(moving_.begin(), moving_.end(), [&](const Patch& p) { return p.root == d.root; }))
        restore_.push_back(d);
    if (frameBase_ != generation_) restore_.assign(1, Patch{0, {0, 0, size_, size_}});  // no object is 0
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cached_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
    for (const Patch& p : restore_) {
      const glm::ivec4 r = p.rect;
      if (r.z <= r.x || r.w <= r.y) continue;
      glBlitFramebuffer(r.x, r.y, r.z, r.w, r.x, r.y, r.z, r.w, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
      stats_.restoredTexels += (r.z - r.x) * (r.w - r.y);
    }
    frameBase_ = generation_;
    drawn_.swap(moving_);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    DrawCasters(casters, false, texelWorld, meshes, lightViewProj, record);
    sampled_ = frame_.tex;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
  return true;
}

}  // namespace dl

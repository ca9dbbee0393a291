#pragma once
// The directional light's shadow map. Casters that have stood still for a while are drawn into a
// cached map, which is drawn again only when the light's box moves or one of them moves, leaves
// or stops casting; the moving casters go on top of a copy of it every frame (copied again only
// where they are or were). Closed meshes cast from their light-facing side only (back faces
// culled); planes and quads from both.
// Needs a current GL context.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/render/GpuMesh.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Shader.h"

namespace dl {

class MeshRenderer;
struct DrawRecord;

// GPU meshes of every primitive kind at every detail level.
using PrimitiveMeshes =
    std::array<std::array<std::unique_ptr<GpuMesh>, kPrimitiveDetailLevels>, kPrimitiveKindCount>;

struct ShadowCaster {
  MeshRenderer* mr;
  const glm::mat4* model;
};

struct ShadowStats {
  int drawCalls = 0;
  int cachedCasters = 0;  // in the cached map this frame
  int movingCasters = 0;  // drawn on top of it
  bool cacheRedrawn = false;
  int restoredTexels = 0;  // of the per-frame map, copied back from the cached one
};

class ShadowPass {
 public:
  ShadowPass();
  ~ShadowPass();
  bool Init(std::string* error);

  // A caster stands still this many frames before it joins the cached map.
  static constexpr uint32_t kStillFrames = 30;

  // Draws the map for this frame; leaves the caller's framebuffer bound. False when no map
  // can be had (then draw without shadows).
  bool Draw(const glm::mat4& lightViewProj, float texelWorld, const std::vector<ShadowCaster>& casters,
            const PrimitiveMeshes& meshes, int size, std::vector<DrawRecord>* record = nullptr);
  // Draws one mesh into the map with the pass's state (see SceneRenderer::WarmUp).
  void WarmUp(const PrimitiveMeshes& meshes, int size);
  // The depth texture to sample (compare mode set), valid after a successful Draw.
  GLuint texture() const { return sampled_; }
  int size() const { return size_; }
  const ShadowStats& stats() const { return stats_; }

 private:
  struct Target {
    GLuint fbo = 0, tex = 0;
  };
  bool EnsureTargets(int size);
  bool CacheIsValid(const glm::mat4& lightViewProj, const std::vector<ShadowCaster>& casters) const;
  void DrawCasters(const std::vector<ShadowCaster>& casters, bool cached, float texelWorld,
                   const PrimitiveMeshes& meshes, const glm::mat4& lightViewProj,
                   std::vector<DrawRecord>* record);

  // Texels (x0, y0, x1, y1) of the map a moving thing's casters cover, keyed by their root
  // object's serial (kept from one frame to the next, when the object may be gone).
  struct Patch {
    uint64_t root;
    glm::ivec4 rect;
  };
  void MovingRects(const glm::mat4& lightViewProj, const std::vector<ShadowCaster>& casters,
                   std::vector<Patch>* out) const;

  Shader depth_;
  Target cached_, frame_;
  GLuint sampled_ = 0;
  int size_ = 0;
  uint64_t generation_ = 0;
  int cachedCount_ = 0;
  bool cacheValid_ = false;
  glm::mat4 cachedLightViewProj_{0.0f};
  // The per-frame map holds the cached map of generation frameBase_ except in drawn_, where
  // the moving casters were drawn last.
  uint64_t frameBase_ = 0;
  std::vector<Patch> drawn_, moving_, restore_;
  ShadowStats stats_;
};

}  // namespace dl

#pragma once
// Draws the 3D part of an engine's scene: every enabled camera by depth, each with sky, lit
// meshes with a directional light's shadows, fog, transparent meshes and particles. Needs a
// current GL context; the model components it reads never need one.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/render/GpuMesh.h"
#include "platform/render/Shader.h"
#include "platform/render/TextureCache.h"

namespace dl {

class Engine;
class Camera;
class MeshRenderer;
class RenderWorld;

struct SceneStats {
  int cameras = 0;
  int drawCalls = 0;
  int particles = 0;
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  bool Init(std::string* error);

  // Draws into the bound framebuffer of `target` pixels. With no camera, clears to `emptyColor`.
  void Render(Engine& engine, glm::ivec2 target, glm::vec4 emptyColor = {0.05f, 0.06f, 0.07f, 1.0f});
  const SceneStats& stats() const { return stats_; }

  int shadowMapSize = 2048;

 private:
  struct Item {
    const MeshRenderer* mr;
    glm::mat4 model;
    float viewDepth;
  };
  void DrawCamera(Camera& cam, RenderWorld& world, glm::ivec2 target);
  void DrawShadowMap(const glm::mat4& lightViewProj, const std::vector<Item>& items);
  void DrawParticles(RenderWorld& world, const glm::mat4& viewProj, const glm::mat4& view, glm::vec3 camPos,
                     float fogDensity);
  bool EnsureShadowMap();

  Shader lit_, depth_, sky_, particle_;
  std::array<std::unique_ptr<GpuMesh>, 6> meshes_;
  TextureCache textures_;
  GLuint emptyVao_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowTexSize_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0;
  std::vector<float> particleVerts_;
  std::vector<Item> items_;
  SceneStats stats_;
  bool ready_ = false;
};

}  // namespace dl

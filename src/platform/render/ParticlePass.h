#pragma once
// Draws a frame's particle bursts as billboards facing the camera: the covering ones (blood,
// smoke) blended over the scene, then the glowing ones added to it; neither writes depth.
// Needs a current GL context.
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/render/Shader.h"

namespace dl {

class ParticleBurst;

// What the pass needs of the camera it draws for.
struct ParticleView {
  glm::mat4 view, viewProj;
  glm::vec3 camPos;
  float fogDensity;
};

struct ParticleStats {
  int particles = 0;
  int drawCalls = 0;
};

class ParticlePass {
 public:
  ParticlePass() = default;
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  bool Init(std::string* error);
  // Draws each blending the pass uses once, with no vertices (see SceneRenderer::WarmUp).
  void WarmUp();
  // Draws the bursts' live particles into the bound framebuffer with the caller's depth test
  // and viewport, then turns blending off and depth writes on again.
  ParticleStats Draw(const std::vector<ParticleBurst*>& bursts, const ParticleView& v);

 private:
  Shader shader_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<float> verts_;  // kept from frame to frame: no allocation once it has grown
};

}  // namespace dl

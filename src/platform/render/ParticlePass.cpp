/*
 * Expands live particles into camera-facing quads on the CPU and draws them in at most two calls,
 * one per blend mode. Init must succeed before WarmUp or Draw, as it builds the shader and the
 * vertex layout both use. Draw refills one float array for each blend mode, then uploads and draws
 * it before the next mode reuses it. Given any bursts, Draw returns with culling off and its
 * program, vertex array and buffer still bound.
 */
#include "platform/render/ParticlePass.h"

#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SceneShaders.h"

namespace dl {
namespace {

// Position, uv and colour of a vertex.
constexpr int kFloatsPerVertex = 9;

}  // namespace

ParticlePass::~ParticlePass() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool ParticlePass::Init(std::string* error) {
  if (!shader_.Build(shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Nine floats make 36 bytes: position at byte 0, uv at 12, colour at 20. Each pointer call
  // stores the currently bound buffer in the vertex array, so both are bound first.
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void ParticlePass::WarmUp() {
  shader_.Use();
  glBindVertexArray(vao_);
  glEnable(GL_BLEND);
  for (const bool additive : {false, true}) {
    if (additive)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A count of zero reads no vertex, so this works before the buffer has any storage.
    glDrawArrays(GL_TRIANGLES, 0, 0);
  }
  glDisable(GL_BLEND);
}

ParticleStats ParticlePass::Draw(const std::vector<ParticleBurst*>& bursts, const ParticleView& v) {
  ParticleStats stats;
  if (bursts.empty()) return stats;
  // glm indexes [column][row], so the axes below are the first two rows of the view's rotation.
  const glm::mat4& view = v.view;
  // Camera right and up in world space, for billboards.
  const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
  const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  shader_.Use();
  shader_.Set("uViewProj", v.viewProj);
  shader_.Set("uCamPos", v.camPos);
  shader_.Set("uFogDensity", v.fogDensity);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  for (int pass = 0; pass < 2; ++pass) {
    const bool additive = pass == 1;
    verts_.clear();
    for (ParticleBurst* pb : bursts) {
      if (pb->settings.additive != additive || pb->particles().empty()) continue;
      // Only a particle's centre goes through this matrix, so the object's scale does not resize
      // the quad.
      const glm::mat4 toWorld = pb->settings.localSpace ? pb->transform().WorldMatrix() : glm::mat4(1.0f);
      for (const ParticleBurst::Particle& p : pb->particles()) {
        const glm::vec3 c = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        const float s = pb->SizeOf(p) * 0.5f;
        const glm::vec4 col = pb->ColorOf(p);
        // A size of 0.08 gives s = 0.04: with spin 0 the corners lie 0.04 to each side of the
        // centre. Spin turns the quad in the camera's plane.
        const float cs = std::cos(p.spin) * s, sn = std::sin(p.spin) * s;
        const glm::vec3 ax = right * cs + up * sn, ay = -right * sn + up * cs;
        const glm::vec3 corners[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int idx : {0, 1, 2, 0, 2, 3}) {
          verts_.insert(verts_.end(), {corners[idx].x, corners[idx].y, corners[idx].z, uvs[idx].x, uvs[idx].y,
                                       col.r, col.g, col.b, col.a});
        }
        ++stats.particles;
      }
    }
    if (verts_.empty()) continue;
    if (additive)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Set("uAdditive", additive ? 1 : 0);
    // New storage per upload keeps the second pass from overwriting vertices the first draw may
    // still be reading.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(float)), verts_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size() / kFloatsPerVertex));
    ++stats.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  return stats;
}

}  // namespace dl

#pragma once
// The floor a frame is measured against: the very triangles the frame's passes drew, transformed
// on the CPU beforehand and drawn in one call with a flat colour into a 1280x720 target with
// depth test and back-face culling, as the frame culls them, and the frame's multisampling. What a frame
// costs above this is the renderer's own work (state changes, shading, shadows, the sky, the UI).
// LitTriangleFloor draws the main camera's triangles instead in world space, in one draw with
// the renderer's own lit program, view, lighting, fog and shadow map (the shadow pass's and any
// other camera's triangles go in a second, depth-only draw): what a frame costs above that is the
// engine's organisation (draws, state changes, the shadow map, the sky, the UI) beyond the look.
#include <epoxy/gl.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/Framebuffer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Shader.h"

namespace bench {

class TriangleFloor {
 public:
  ~TriangleFloor() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
  }

  bool Build(const std::vector<dl::DrawRecord>& draws, glm::ivec2 size, int samples, std::string* error) {
    static constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 aClip;
void main() { gl_Position = aClip; }
)";
    static constexpr const char* kFragment = R"(#version 330 core
out vec4 oColor;
void main() { oColor = vec4(0.5, 0.5, 0.5, 1.0); }
)";
    if (!shader_.Build(kVertex, kFragment, error)) return false;
    size_ = size;
    if (!target_.Ensure(size.x, size.y, samples)) {
      *error = "no target";
      return false;
    }
    std::vector<glm::vec4> verts;
    for (const dl::DrawRecord& d : draws) {
      const dl::MeshData& m = Mesh(d.kind, d.detail);
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::vec4 a = d.clipFromObject * glm::vec4(m.vertices[m.indices[i]].position, 1.0f);
        glm::vec4 b = d.clipFromObject * glm::vec4(m.vertices[m.indices[i + 1]].position, 1.0f);
        glm::vec4 c = d.clipFromObject * glm::vec4(m.vertices[m.indices[i + 2]].position, 1.0f);
        // Meshes wind counter-clockwise seen from outside; the floor culls clockwise faces.
        if (d.culled) {
          if (d.frontClockwise) std::swap(b, c);
          verts.insert(verts.end(), {a, b, c});
        } else {
          verts.insert(verts.end(), {a, b, c, a, c, b});  // two-sided: one of the pair survives
        }
      }
    }
    count_ = static_cast<GLsizei>(verts.size());
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(glm::vec4)), verts.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    glBindVertexArray(0);
    return true;
  }

  void Draw() {
    target_.Bind();
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shader_.Use();
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, count_);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
  }

  GLsizei triangles() const { return count_ / 3; }

 private:
  const dl::MeshData& Mesh(dl::PrimitiveKind kind, int detail) {
    auto key = std::make_pair(static_cast<int>(kind), detail);
    auto it = meshes_.find(key);
    if (it == meshes_.end()) it = meshes_.emplace(key, dl::MakePrimitiveMesh(kind, detail)).first;
    return it->second;
  }

  dl::Shader shader_;
  dl::Framebuffer target_;
  GLuint vao_ = 0, vbo_ = 0;
  GLsizei count_ = 0;
  glm::ivec2 size_{0};
  std::map<std::pair<int, int>, dl::MeshData> meshes_;
};

class LitTriangleFloor {
 public:
  ~LitTriangleFloor() {
    for (GLuint b : vbo_)
      if (b) glDeleteBuffers(1, &b);
    for (GLuint a : vao_)
      if (a) glDeleteVertexArrays(1, &a);
  }

  // `litCamera` is the camera pass whose triangles are lit (SceneRenderer::recordedCamera).
  bool Build(const std::vector<dl::DrawRecord>& draws, int litCamera, glm::ivec2 size, int samples,
             std::string* error) {
    static constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 aClip;
void main() { gl_Position = aClip; }
)";
    static constexpr const char* kFragment = R"(#version 330 core
void main() {}
)";
    if (!depthOnly_.Build(kVertex, kFragment, error)) return false;
    size_ = size;
    if (!target_.Ensure(size.x, size.y, samples)) {
      *error = "no target";
      return false;
    }
    std::vector<dl::MeshVertex> lit;
    std::vector<glm::vec4> shadow;
    for (const dl::DrawRecord& d : draws) {
      const dl::MeshData& m = Mesh(d.kind, d.detail);
      const glm::mat3 normalMat(glm::inverseTranspose(d.worldFromObject));
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        if (d.camera < 0 || d.camera != litCamera) {
          glm::vec4 a = d.clipFromObject * glm::vec4(m.vertices[m.indices[i]].position, 1.0f);
          glm::vec4 b = d.clipFromObject * glm::vec4(m.vertices[m.indices[i + 1]].position, 1.0f);
          glm::vec4 c = d.clipFromObject * glm::vec4(m.vertices[m.indices[i + 2]].position, 1.0f);
          if (d.frontClockwise) std::swap(b, c);
          shadow.insert(shadow.end(), {a, b, c});
          if (!d.culled) shadow.insert(shadow.end(), {a, c, b});
          continue;
        }
        dl::MeshVertex v[3];
        for (int k = 0; k < 3; ++k) {
          const dl::MeshVertex& src = m.vertices[m.indices[i + k]];
          v[k] = {glm::vec3(d.worldFromObject * glm::vec4(src.position, 1.0f)), normalMat * src.normal,
                  src.uv};
        }
        // Drawn with clockwise fronts, as the renderer draws an unmirrored mesh.
        if (!d.frontClockwise) std::swap(v[1], v[2]);
        lit.insert(lit.end(), {v[0], v[1], v[2]});
        if (!d.culled) lit.insert(lit.end(), {v[0], v[2], v[1]});  // two-sided: one of the pair survives
      }
    }
    litCount_ = static_cast<GLsizei>(lit.size());
    shadowCount_ = static_cast<GLsizei>(shadow.size());
    glGenVertexArrays(2, vao_);
    glGenBuffers(2, vbo_);
    glBindVertexArray(vao_[0]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lit.size() * sizeof(dl::MeshVertex)), lit.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(dl::MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(dl::MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(dl::MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(dl::MeshVertex, uv)));
    glBindVertexArray(vao_[1]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadow.size() * sizeof(glm::vec4)), shadow.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    glBindVertexArray(0);
    return true;
  }

  // False when the renderer recorded no lit camera to take the lighting from.
  bool Draw(dl::SceneRenderer& scene) {
    target_.Bind();
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CCW);
    depthOnly_.Use();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glBindVertexArray(vao_[1]);
    glDrawArrays(GL_TRIANGLES, 0, shadowCount_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    const bool ok = scene.UseRecordedLighting();
    glFrontFace(GL_CW);
    glBindVertexArray(vao_[0]);
    if (ok) glDrawArrays(GL_TRIANGLES, 0, litCount_);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    return ok;
  }

 private:
  const dl::MeshData& Mesh(dl::PrimitiveKind kind, int detail) {
    auto key = std::make_pair(static_cast<int>(kind), detail);
    auto it = meshes_.find(key);
    if (it == meshes_.end()) it = meshes_.emplace(key, dl::MakePrimitiveMesh(kind, detail)).first;
    return it->second;
  }

  dl::Shader depthOnly_;
  dl::Framebuffer target_;
  GLuint vao_[2] = {0, 0}, vbo_[2] = {0, 0};
  GLsizei litCount_ = 0, shadowCount_ = 0;
  glm::ivec2 size_{0};
  std::map<std::pair<int, int>, dl::MeshData> meshes_;
};

}  // namespace bench

#pragma once
// The floor a frame is measured against: the very triangles the frame's passes drew, transformed
// on the CPU beforehand and drawn in one call with a flat colour into a 1280x720 target with
// depth test and back-face culling, as the frame culls them, and the frame's multisampling. What a frame costs above this is
// the renderer's own work (state changes, shading, shadows, the sky, the UI).
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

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

}  // namespace bench

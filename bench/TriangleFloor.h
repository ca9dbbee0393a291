#pragma once
// The floor a frame is measured against: the very triangles the frame's passes drew, transformed
// on the CPU beforehand and drawn in one call with a flat colour into a 1280x720 target with
// depth test and back-face culling, as the frame culls them, and the frame's multisampling. What a frame
// costs above this is the renderer's own work (state changes, shading, shadows, the sky, the UI).
// LitTriangleFloor draws the main camera's triangles instead in world space with the frame's
// look: each with its own material's colour, texture (the frame's textures as layers of one
// array), highlight and glow as vertex attributes, through the renderer's own lit programs
// built to read those per vertex, with its view, lighting, fog and shadow map. It takes one
// draw per program variant the frame used (whether a mesh is shadowed, textured, glossy or
// unlit picks the variant, as in the frame), opaque first, then the blended ones; the shadow
// pass's and any other camera's triangles go in one depth-only draw before. Grouped so, it
// shades as many pixels as the frame's front-to-back opaque pass (within 1 % on the heaviest
// level). What a frame costs above it is the engine's organisation (draws, state changes, the
// shadow map, the sky, particles, the UI) beyond the look.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/Framebuffer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/TextureCache.h"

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
    for (Group& g : groups_)
      if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (shadowVbo_) glDeleteBuffers(1, &shadowVbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (shadowVao_) glDeleteVertexArrays(1, &shadowVao_);
    if (textures_) glDeleteTextures(1, &textures_);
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
    std::vector<glm::vec4> shadow;
    std::map<std::pair<bool, int>, std::vector<Vertex>> lit;  // (blended, variant): opaque first
    std::map<uint64_t, int> layers;
    for (const dl::DrawRecord& d : draws) {
      const dl::MeshData& m = Mesh(d.kind, d.detail);
      const bool isLit = d.camera >= 0 && d.camera == litCamera && d.litVariant >= 0;
      float layer = 0.0f;
      if (isLit && d.texture) {
        auto [it, added] = layers.emplace(d.texture->id(), static_cast<int>(layerTextures_.size()));
        if (added) layerTextures_.push_back(d.texture);
        layer = static_cast<float>(it->second);
      }
      std::vector<Vertex>* out = isLit ? &lit[{d.blended, d.litVariant}] : nullptr;
      const glm::mat3 normalMat(glm::inverseTranspose(d.worldFromObject));
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        if (!out) {
          glm::vec4 a = d.clipFromObject * glm::vec4(m.vertices[m.indices[i]].position, 1.0f);
          glm::vec4 b = d.clipFromObject * glm::vec4(m.vertices[m.indices[i + 1]].position, 1.0f);
          glm::vec4 c = d.clipFromObject * glm::vec4(m.vertices[m.indices[i + 2]].position, 1.0f);
          if (d.frontClockwise) std::swap(b, c);
          shadow.insert(shadow.end(), {a, b, c});
          if (!d.culled) shadow.insert(shadow.end(), {a, c, b});
          continue;
        }
        Vertex v[3];
        for (int k = 0; k < 3; ++k) {
          const dl::MeshVertex& src = m.vertices[m.indices[i + k]];
          v[k] = {glm::vec3(d.worldFromObject * glm::vec4(src.position, 1.0f)),
                  normalMat * src.normal,
                  src.uv,
                  d.color,
                  d.emission,
                  {d.textureScale, d.smoothness, layer}};
        }
        // Drawn with clockwise fronts, as the renderer draws an unmirrored mesh.
        if (!d.frontClockwise) std::swap(v[1], v[2]);
        out->insert(out->end(), {v[0], v[1], v[2]});
        if (!d.culled) out->insert(out->end(), {v[0], v[2], v[1]});  // two-sided: one of the pair survives
      }
    }
    if (!UploadTextures(error)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    for (auto& [key, verts] : lit) {
      Group g;
      g.blended = key.first;
      g.count = static_cast<GLsizei>(verts.size());
      g.program = std::make_unique<dl::Shader>();
      if (!dl::SceneRenderer::BuildLitProgram(*g.program, key.second, "#define MATERIAL_PER_VERTEX\n", error))
        return false;
      glGenBuffers(1, &g.vbo);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                   GL_STATIC_DRAW);
      litTriangles_ += g.count / 3;
      groups_.push_back(std::move(g));
    }
    glGenVertexArrays(1, &shadowVao_);
    glGenBuffers(1, &shadowVbo_);
    glBindVertexArray(shadowVao_);
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadow.size() * sizeof(glm::vec4)), shadow.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    shadowCount_ = static_cast<GLsizei>(shadow.size());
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
    glBindVertexArray(shadowVao_);
    glDrawArrays(GL_TRIANGLES, 0, shadowCount_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures_);
    bool ok = true;
    for (const Group& g : groups_) {
      if (!scene.UseRecordedLighting(*g.program)) {
        ok = false;
        break;
      }
      if (g.blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
      BindAttributes(g.vbo);
      glDrawArrays(GL_TRIANGLES, 0, g.count);
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    return ok && !groups_.empty();
  }

  int litTriangles() const { return litTriangles_; }
  dl::PixelImage ReadPixels() { return target_.ReadPixels(); }
  int draws() const { return static_cast<int>(groups_.size()) + 1; }

 private:
  // A mesh vertex in world space with its material's values (see MATERIAL_PER_VERTEX).
  struct Vertex {
    glm::vec3 position, normal;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec3 emission;
    glm::vec4 material;  // uv repeats, smoothness, texture layer
  };
  // The lit triangles of one program variant, opaque or blended.
  struct Group {
    std::unique_ptr<dl::Shader> program;
    GLuint vbo = 0;
    GLsizei count = 0;
    bool blended = false;
  };

  static void BindAttributes(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = sizeof(Vertex);
    const auto at = [&](GLuint index, GLint n, size_t offset) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    at(0, 3, offsetof(Vertex, position));
    at(1, 3, offsetof(Vertex, normal));
    at(2, 2, offsetof(Vertex, uv));
    at(3, 4, offsetof(Vertex, color));
    at(4, 3, offsetof(Vertex, emission));
    at(5, 4, offsetof(Vertex, material));
  }

  // The frame's textures as layers of one array of the largest one's size (smaller ones scaled
  // up texel by texel, so their mip levels from the next one down are their own), with the
  // renderer's format, mips and filters (see UploadLinearWithMips).
  bool UploadTextures(std::string* error) {
    int side = 1;
    for (const auto& t : layerTextures_) side = std::max({side, t->width(), t->height()});
    const int layerCount = std::max<int>(1, static_cast<int>(layerTextures_.size()));
    glGenTextures(1, &textures_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int levels = 0;
    for (int s = side; s >= 1; s /= 2) {
      glTexImage3D(GL_TEXTURE_2D_ARRAY, levels++, GL_RGBA8, s, s, layerCount, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    }
    for (size_t layer = 0; layer < layerTextures_.size(); ++layer) {
      const dl::Texture& t = *layerTextures_[layer];
      std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4);
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const size_t from =
              (static_cast<size_t>(y * t.height() / side) * t.width() + x * t.width() / side) * 4;
          std::copy_n(&t.pixels()[from], 4, &pixels[(static_cast<size_t>(y) * side + x) * 4]);
        }
      int s = side;
      for (int level = 0; level < levels; ++level) {
        std::vector<uint8_t> linear = pixels;
        dl::LinearFromSrgb(linear);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, static_cast<GLint>(layer), s, s, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, linear.data());
        int nw = 0, nh = 0;
        if (s > 1) pixels = dl::HalfSize(pixels.data(), s, s, nw, nh);
        s = nw;
      }
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    if (glGetError() != GL_NO_ERROR) {
      *error = "the texture array did not upload";
      return false;
    }
    return true;
  }

  const dl::MeshData& Mesh(dl::PrimitiveKind kind, int detail) {
    auto key = std::make_pair(static_cast<int>(kind), detail);
    auto it = meshes_.find(key);
    if (it == meshes_.end()) it = meshes_.emplace(key, dl::MakePrimitiveMesh(kind, detail)).first;
    return it->second;
  }

  dl::Shader depthOnly_;
  dl::Framebuffer target_;
  std::vector<Group> groups_;
  std::vector<std::shared_ptr<dl::Texture>> layerTextures_;
  GLuint vao_ = 0, shadowVao_ = 0, shadowVbo_ = 0, textures_ = 0;
  GLsizei shadowCount_ = 0;
  int litTriangles_ = 0;
  glm::ivec2 size_{0};
  std::map<std::pair<int, int>, dl::MeshData> meshes_;
};

}  // namespace bench

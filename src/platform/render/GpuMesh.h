#pragma once
// A MeshData uploaded to GL buffers (position, normal, uv at attribute locations 0, 1, 2).
#include <epoxy/gl.h>

#include "platform/render/PrimitiveMesh.h"

namespace dl {

class GpuMesh {
 public:
  GpuMesh() = default;
  explicit GpuMesh(const MeshData& data) { Upload(data); }
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Upload(const MeshData& data);
  void Draw() const;
  GLsizei indexCount() const { return count_; }

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
};

}  // namespace dl

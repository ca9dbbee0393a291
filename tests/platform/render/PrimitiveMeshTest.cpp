#include "platform/render/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace dl {
namespace {

struct Extent {
  PrimitiveKind kind;
  glm::vec3 min, max;
};

// Sizes other code relies on when it scales a primitive to a wanted size.
TEST(PrimitiveMesh, BoundsNormalsAndWinding) {
  const Extent cases[] = {
      {PrimitiveKind::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveKind::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
      {PrimitiveKind::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
      {PrimitiveKind::Plane, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
      {PrimitiveKind::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
  };
  for (const Extent& c : cases) {
    SCOPED_TRACE(PrimitiveKindName(c.kind));
    const MeshData m = MakePrimitiveMesh(c.kind);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], c.min[a], 1e-4f);
      EXPECT_NEAR(hi[a], c.max[a], 1e-4f);
    }
    // Every real triangle winds counter-clockwise seen from outside: its face normal agrees
    // with its vertex normals (back-face culling depends on this).
    int faces = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(m.indices[i + 2], m.vertices.size());
      const MeshVertex& a = m.vertices[m.indices[i]];
      const MeshVertex& b = m.vertices[m.indices[i + 1]];
      const MeshVertex& d = m.vertices[m.indices[i + 2]];
      const glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(n) < 1e-7f) continue;  // pole triangles collapse to a point
      ++faces;
      EXPECT_GT(glm::dot(n, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
    }
    EXPECT_GT(faces, 0);
  }
}

}  // namespace
}  // namespace dl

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
  for (int detail = 0; detail < kPrimitiveDetailLevels; ++detail)
    for (const Extent& c : cases) {
      SCOPED_TRACE(PrimitiveKindName(c.kind));
      SCOPED_TRACE(detail);
      const MeshData m = MakePrimitiveMesh(c.kind, detail);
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

TEST(PrimitiveMesh, CoarserLevelsOfRoundMeshesHaveFewerTriangles) {
  for (PrimitiveKind kind : {PrimitiveKind::Sphere, PrimitiveKind::Capsule, PrimitiveKind::Cylinder}) {
    SCOPED_TRACE(PrimitiveKindName(kind));
    size_t previous = MakePrimitiveMesh(kind, 0).indices.size();
    for (int d = 1; d < kPrimitiveDetailLevels; ++d) {
      const size_t n = MakePrimitiveMesh(kind, d).indices.size();
      EXPECT_LT(n, previous) << "level " << d;
      previous = n;
    }
  }
  EXPECT_EQ(MakePrimitiveMesh(PrimitiveKind::Box, 3).indices.size(),
            MakePrimitiveMesh(PrimitiveKind::Box, 0).indices.size());
}

// The level follows the size on screen; a mesh hovering at a limit keeps its level until it is
// clearly past it, so it does not flicker between two outlines.
TEST(PrimitiveMesh, DetailLevelFollowsScreenSizeWithHysteresis) {
  struct Case {
    float pixels;
    int current;
    int expected;
  };
  const float l1 = PrimitiveDetailMaxRadius(1), l2 = PrimitiveDetailMaxRadius(2),
              l3 = PrimitiveDetailMaxRadius(3);
  const Case cases[] = {
      {400.0f, -1, 0},
      {l1 * 1.01f, -1, 0},
      {l1 * 0.99f, -1, 1},
      {l3 * 0.5f, -1, 3},
      // Shrinking: a level's limit is not enough, 15 % below it is.
      {l1 * 0.9f, 0, 0},
      {l1 * 0.8f, 0, 1},
      {l2 * 0.8f, 0, 2},
      {l3 * 0.8f, 1, 3},
      // Growing past a level's limit goes finer at once.
      {l3 * 1.01f, 3, 2},
      {l1 * 1.01f, 3, 0},
      {l2 * 1.01f, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixels << " px from level " << c.current);
    EXPECT_EQ(PrimitiveDetailFor(c.pixels, c.current), c.expected);
  }
}

}  // namespace
}  // namespace dl

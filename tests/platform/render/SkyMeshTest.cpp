#include "platform/render/SkyMesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace dl {
namespace {

constexpr glm::ivec2 kViewport(320, 180);

glm::mat4 ViewProj() {
  const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 320.0f / 180.0f, 0.1f, 100.0f);
  return proj * glm::lookAt(glm::vec3(0, 1.7f, 0), glm::vec3(0.5f, 1.2f, 10), glm::vec3(0, 1, 0));
}

glm::mat4 Model(glm::vec3 at, glm::vec3 scale) {
  return glm::scale(glm::translate(glm::mat4(1.0f), at), scale);
}

ScreenPolygon Outline(PrimitiveKind kind, glm::vec3 at, glm::vec3 scale) {
  return OccluderOutline(kind, ViewProj() * Model(at, scale), glm::vec2(kViewport));
}

// How far `p` lies inside a counter-clockwise convex polygon (negative outside).
float Depth(const ScreenPolygon& poly, glm::vec2 p) {
  float d = 1e30f;
  for (size_t i = 0; i < poly.size(); ++i) {
    const glm::vec2 a = poly[i], e = poly[(i + 1) % poly.size()] - a;
    d = std::min(d, (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / glm::length(e));
  }
  return d;
}

bool InTriangles(const std::vector<glm::vec2>& tris, glm::vec2 ndc) {
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    const ScreenPolygon tri{tris[t], tris[t + 1], tris[t + 2]};
    if (TwiceArea(tri) > 0.0f && Depth(tri, ndc) >= -1e-6f) return true;
  }
  return false;
}

TEST(SkyMesh, OutlinesOfTheKindsThatFillThem) {
  // The ground under the eye crosses the near plane: cut there, it still hides the view's bottom.
  const ScreenPolygon ground = Outline(PrimitiveKind::Plane, {0, 0, 0}, {80, 1, 80});
  ASSERT_GE(ground.size(), 3u);
  EXPECT_GT(TwiceArea(ground), 0.0f);
  for (glm::vec2 p : ground) {
    EXPECT_GE(p.x, -1e-3f);
    EXPECT_LE(p.x, kViewport.x + 1e-3f);
    EXPECT_GE(p.y, -1e-3f);
    EXPECT_LE(p.y, kViewport.y * 0.6f);  // below the horizon
  }
  EXPECT_GE(Outline(PrimitiveKind::Box, {2, 2, 15}, {4, 4, 4}).size(), 4u);
  EXPECT_GE(Outline(PrimitiveKind::Quad, {-2, 2, 8}, {2, 2, 1}).size(), 4u);
  // Round meshes do not fill their box; a box through the near plane or past the far one is
  // not wholly drawn; a quad behind the eye is not seen.
  EXPECT_TRUE(Outline(PrimitiveKind::Sphere, {2, 2, 15}, {4, 4, 4}).empty());
  EXPECT_TRUE(Outline(PrimitiveKind::Box, {0, 1.7f, 0}, {1, 1, 1}).empty());
  EXPECT_TRUE(Outline(PrimitiveKind::Box, {0, 1, 99}, {4, 4, 4}).empty());
  EXPECT_TRUE(Outline(PrimitiveKind::Quad, {0, 1, -10}, {4, 4, 1}).empty());
}

// Every pixel is in a cell drawn or well inside an outline (the sky reaches every pixel it may
// show on), the cells around the sun are the exact ones, and the hidden cells are left out.
TEST(SkyMesh, CellsReachEveryPixelTheOutlinesLeave) {
  const std::vector<ScreenPolygon> outlines = {Outline(PrimitiveKind::Plane, {0, 0, 0}, {80, 1, 80}),
                                               Outline(PrimitiveKind::Box, {2, 2, 15}, {4, 4, 4}),
                                               Outline(PrimitiveKind::Box, {-3, 1, 12}, {2, 6, 2}),
                                               // Past the viewport's edge.
                                               Outline(PrimitiveKind::Box, {9, 3, 10}, {4, 4, 4})};
  for (const ScreenPolygon& o : outlines) ASSERT_GE(o.size(), 3u);
  const glm::vec4 sunBox(0.2f, 0.3f, 0.45f, 0.7f);
  SkyMesh mesh;
  BuildSkyMesh(kViewport, {48, 32}, sunBox, outlines, &mesh);
  ASSERT_FALSE(mesh.exact.empty());
  int left = 0;
  for (int y = 0; y < kViewport.y; ++y)
    for (int x = 0; x < kViewport.x; ++x) {
      const glm::vec2 p(x + 0.5f, y + 0.5f), ndc = p / glm::vec2(kViewport) * 2.0f - 1.0f;
      const bool exact = InTriangles(mesh.exact, ndc), grid = InTriangles(mesh.grid, ndc);
      bool hidden = false;
      for (const ScreenPolygon& o : outlines) hidden = hidden || Depth(o, p) >= 1.4f;
      ASSERT_TRUE(exact || grid || hidden) << "pixel " << x << "," << y;
      const bool inSunBox = ndc.x > sunBox.x && ndc.x < sunBox.z && ndc.y > sunBox.y && ndc.y < sunBox.w;
      if (inSunBox) {
        EXPECT_TRUE(exact && !grid) << "pixel " << x << "," << y;
      }
      left += !exact && !grid;
    }
  // The ground's cells below the horizon.
  EXPECT_GT(left, kViewport.x * kViewport.y / 8);
}

TEST(SkyMesh, ScreenBoxAroundTheSun) {
  const glm::mat4 vp = ViewProj();
  const glm::vec3 ahead = glm::normalize(glm::vec3(0.3f, 0.1f, 1.0f));
  const glm::vec4 box = ScreenBoxAround(vp, ahead, 0.1f);
  const glm::vec4 clip = vp * glm::vec4(ahead, 0.0f);
  const glm::vec2 at = glm::vec2(clip) / clip.w;
  EXPECT_LT(box.x, at.x);
  EXPECT_GT(box.z, at.x);
  EXPECT_LT(box.y, at.y);
  EXPECT_GT(box.w, at.y);
  EXPECT_LT(box.z - box.x, 0.5f);
  // Behind the eye: nothing to draw exactly; beside it, partly behind: all of the screen.
  const glm::vec4 behind = ScreenBoxAround(vp, -ahead, 0.1f);
  EXPECT_LE(behind.z, behind.x);
  const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0.5f, -0.5f, 10.0f), glm::vec3(0, 1, 0)));
  EXPECT_EQ(ScreenBoxAround(vp, side, 0.2f), glm::vec4(-1, -1, 1, 1));
}

}  // namespace
}  // namespace dl

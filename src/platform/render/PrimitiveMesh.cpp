#include "platform/render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace dl {
namespace {

// Segments around Y and rings pole to pole on a sphere, by detail level. Level 0 is enough that
// silhouettes read round at 1080p; each coarser level is for things about half as big on screen.
// Segments stay multiples of 4 so every level reaches the same extent along X and Z.
struct Detail {
  int segments;
  int rings;
};
constexpr Detail kDetails[kPrimitiveDetailLevels] = {{28, 16}, {16, 10}, {12, 6}, {8, 4}};
// Screen radius (pixels) each level stays round to: the outline of an n-gon is r * (1 - cos(pi/n))
// inside the circle, kept under 0.4 px.
constexpr float kMaxRadius[kPrimitiveDetailLevels] = {1e9f, 20.8f, 11.7f, 5.3f};
constexpr float kHysteresis = 0.85f;

void AddQuad(MeshData& m, glm::vec3 c, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
  const uint32_t b = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({c - u - v, n, {0, 0}});
  m.vertices.push_back({c + u - v, n, {1, 0}});
  m.vertices.push_back({c + u + v, n, {1, 1}});
  m.vertices.push_back({c - u + v, n, {0, 1}});
  // u x v points along n for every call below, so this winding faces outwards.
  m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  AddQuad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0}, {0, 0, 1});
  AddQuad(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0}, {0, 0, -1});
  AddQuad(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0}, {1, 0, 0});
  AddQuad(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0}, {-1, 0, 0});
  AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, -h}, {0, 1, 0});
  AddQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});
  return m;
}

// A surface of revolution around Y from a profile of (radius, y, normal) rows; rows go
// bottom to top. Each row gets its own ring of vertices so seams and creases stay sharp.
struct ProfileRow {
  float radius;
  float y;
  glm::vec2 normal;  // (outward, up)
  float v;
};

void Lathe(MeshData& m, const std::vector<ProfileRow>& rows, int segments) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (const ProfileRow& r : rows) {
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / segments;
      const float a = u * glm::two_pi<float>();
      const float cx = std::sin(a), cz = std::cos(a);
      glm::vec3 n(cx * r.normal.x, r.normal.y, cz * r.normal.x);
      const float len = glm::length(n);
      n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
      m.vertices.push_back({{cx * r.radius, r.y, cz * r.radius}, n, {u, r.v}});
    }
  }
  const uint32_t stride = segments + 1;
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    // Rows with the same y and a different normal are a crease, not a band.
    if (rows[r].y == rows[r + 1].y && rows[r].radius == rows[r + 1].radius) continue;
    // At a pole one triangle of each quad has no area: leave it out (it still costs set-up).
    const bool lowPole = rows[r].radius == 0.0f, highPole = rows[r + 1].radius == 0.0f;
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = base + static_cast<uint32_t>(r) * stride + s;
      const uint32_t b = a + stride;
      if (!lowPole) m.indices.insert(m.indices.end(), {a, a + 1, b + 1});
      if (!highPole) m.indices.insert(m.indices.end(), {a, b + 1, b});
    }
  }
}

void Disc(MeshData& m, float y, float radius, bool up, int segments) {
  const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
  const glm::vec3 n(0, up ? 1 : -1, 0);
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = static_cast<float>(s) / segments * glm::two_pi<float>();
    m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius},
                          n,
                          {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    if (up)
      m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    else
      m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
  }
}

std::vector<ProfileRow> HemisphereRows(float radius, float centreY, bool top, int rings, float v0, float v1) {
  std::vector<ProfileRow> rows;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / rings;
    // Bottom cap runs from the pole up to the equator, top cap from the equator to the pole.
    const float phi = top ? t * glm::half_pi<float>() : -glm::half_pi<float>() + t * glm::half_pi<float>();
    const bool pole = top ? i == rings : i == 0;
    const float c = pole ? 0.0f : std::cos(phi), s = std::sin(phi);
    rows.push_back({radius * c, centreY + radius * s, {c, s}, v0 + (v1 - v0) * t});
  }
  return rows;
}

MeshData Sphere(Detail d) {
  const int rings = d.rings;
  MeshData m;
  std::vector<ProfileRow> rows;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / rings;
    const float phi = -glm::half_pi<float>() + t * glm::pi<float>();
    // Exact zeros at the poles, so the pole bands are known to be fans.
    const float c = i == 0 || i == rings ? 0.0f : std::cos(phi);
    rows.push_back({0.5f * c, 0.5f * std::sin(phi), {c, std::sin(phi)}, t});
  }
  Lathe(m, rows, d.segments);
  return m;
}

MeshData Capsule(Detail d) {
  MeshData m;
  const float r = 0.5f;
  std::vector<ProfileRow> rows = HemisphereRows(r, -0.5f, false, d.rings / 2, 0.0f, 0.25f);
  std::vector<ProfileRow> top = HemisphereRows(r, 0.5f, true, d.rings / 2, 0.75f, 1.0f);
  rows.insert(rows.end(), top.begin(), top.end());  // the equator rows join into the side band
  Lathe(m, rows, d.segments);
  return m;
}

MeshData Cylinder(Detail d) {
  MeshData m;
  Lathe(m, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, d.segments);
  Disc(m, 1.0f, 0.5f, true, d.segments);
  Disc(m, -1.0f, 0.5f, false, d.segments);
  return m;
}

MeshData Plane() {
  MeshData m;
  AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 1, 0});
  return m;
}

MeshData Quad() {
  MeshData m;
  AddQuad(m, {0, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return m;
}

}  // namespace

MeshData MakePrimitiveMesh(PrimitiveKind kind, int detail) {
  const Detail d = kDetails[std::clamp(detail, 0, kPrimitiveDetailLevels - 1)];
  switch (kind) {
    case PrimitiveKind::Box:
      return Box();
    case PrimitiveKind::Sphere:
      return Sphere(d);
    case PrimitiveKind::Capsule:
      return Capsule(d);
    case PrimitiveKind::Cylinder:
      return Cylinder(d);
    case PrimitiveKind::Plane:
      return Plane();
    case PrimitiveKind::Quad:
      return Quad();
  }
  return Box();
}

bool PrimitiveHasDetailLevels(PrimitiveKind kind) {
  return kind == PrimitiveKind::Sphere || kind == PrimitiveKind::Capsule || kind == PrimitiveKind::Cylinder;
}

bool PrimitiveIsClosed(PrimitiveKind kind) {
  return kind != PrimitiveKind::Plane && kind != PrimitiveKind::Quad;
}

float PrimitiveDetailMaxRadius(int detail) {
  return kMaxRadius[std::clamp(detail, 0, kPrimitiveDetailLevels - 1)];
}

int PrimitiveDetailFor(float radiusPixels, int current) {
  int level = 0;
  while (level + 1 < kPrimitiveDetailLevels && radiusPixels <= kMaxRadius[level + 1]) ++level;
  // Finer at once (never rounder than needed is the only visible fault); coarser only with margin.
  if (current < 0 || level <= current) return level;
  while (level > current && radiusPixels > kMaxRadius[level] * kHysteresis) --level;
  return level;
}

float PrimitiveRoundRadius(PrimitiveKind kind, const glm::mat4& model) {
  const float x = glm::length(glm::vec3(model[0])), z = glm::length(glm::vec3(model[2]));
  // A cylinder's height does not bend its outline; a capsule's caps are as tall as its Y scale.
  const float y = kind == PrimitiveKind::Cylinder ? 0.0f : glm::length(glm::vec3(model[1]));
  return 0.5f * std::max({x, y, z});
}

const char* PrimitiveKindName(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::Box:
      return "Box";
    case PrimitiveKind::Sphere:
      return "Sphere";
    case PrimitiveKind::Capsule:
      return "Capsule";
    case PrimitiveKind::Cylinder:
      return "Cylinder";
    case PrimitiveKind::Plane:
      return "Plane";
    case PrimitiveKind::Quad:
      return "Quad";
  }
  return "?";
}

}  // namespace dl

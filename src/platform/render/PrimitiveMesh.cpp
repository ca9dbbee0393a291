#include "platform/render/PrimitiveMesh.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace dl {
namespace {

constexpr int kSegments = 28;  // around Y: enough that silhouettes read round at 1080p
constexpr int kRings = 16;     // pole to pole on a sphere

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

void Lathe(MeshData& m, const std::vector<ProfileRow>& rows) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (const ProfileRow& r : rows) {
    for (int s = 0; s <= kSegments; ++s) {
      const float u = static_cast<float>(s) / kSegments;
      const float a = u * glm::two_pi<float>();
      const float cx = std::sin(a), cz = std::cos(a);
      glm::vec3 n(cx * r.normal.x, r.normal.y, cz * r.normal.x);
      const float len = glm::length(n);
      n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
      m.vertices.push_back({{cx * r.radius, r.y, cz * r.radius}, n, {u, r.v}});
    }
  }
  const uint32_t stride = kSegments + 1;
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    // Rows with the same y and a different normal are a crease, not a band.
    if (rows[r].y == rows[r + 1].y && rows[r].radius == rows[r + 1].radius) continue;
    for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
      const uint32_t a = base + static_cast<uint32_t>(r) * stride + s;
      const uint32_t b = a + stride;
      m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
  }
}

void Disc(MeshData& m, float y, float radius, bool up) {
  const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
  const glm::vec3 n(0, up ? 1 : -1, 0);
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= kSegments; ++s) {
    const float a = static_cast<float>(s) / kSegments * glm::two_pi<float>();
    m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius},
                          n,
                          {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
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
    const float c = std::cos(phi), s = std::sin(phi);
    rows.push_back({radius * c, centreY + radius * s, {c, s}, v0 + (v1 - v0) * t});
  }
  return rows;
}

MeshData Sphere() {
  MeshData m;
  std::vector<ProfileRow> rows;
  for (int i = 0; i <= kRings; ++i) {
    const float t = static_cast<float>(i) / kRings;
    const float phi = -glm::half_pi<float>() + t * glm::pi<float>();
    rows.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, t});
  }
  Lathe(m, rows);
  return m;
}

MeshData Capsule() {
  MeshData m;
  const float r = 0.5f;
  std::vector<ProfileRow> rows = HemisphereRows(r, -0.5f, false, kRings / 2, 0.0f, 0.25f);
  std::vector<ProfileRow> top = HemisphereRows(r, 0.5f, true, kRings / 2, 0.75f, 1.0f);
  rows.insert(rows.end(), top.begin(), top.end());  // the equator rows join into the side band
  Lathe(m, rows);
  return m;
}

MeshData Cylinder() {
  MeshData m;
  Lathe(m, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}});
  Disc(m, 1.0f, 0.5f, true);
  Disc(m, -1.0f, 0.5f, false);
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

MeshData MakePrimitiveMesh(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::Box:
      return Box();
    case PrimitiveKind::Sphere:
      return Sphere();
    case PrimitiveKind::Capsule:
      return Capsule();
    case PrimitiveKind::Cylinder:
      return Cylinder();
    case PrimitiveKind::Plane:
      return Plane();
    case PrimitiveKind::Quad:
      return Quad();
  }
  return Box();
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

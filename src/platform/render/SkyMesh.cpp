#include "platform/render/SkyMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dl {
namespace {

// An outline hides a cell whose corners all lie this many pixels inside it (the rasterizer
// fills a pixel whose centre lies inside, and a box's faces meet along its outline).
constexpr float kInset = 1.5f;
// Clip space depth past which an outline does not count: its pixels may round to the far
// plane's depth, where the sky still draws.
constexpr float kFar = 0.9999f;

using ClipPolygon = std::vector<glm::vec4>;

// Keeps the part where dot(plane, v) >= 0.
ClipPolygon ClipHomogeneous(const ClipPolygon& in, const glm::vec4& plane) {
  ClipPolygon out;
  for (size_t i = 0; i < in.size(); ++i) {
    const glm::vec4 &a = in[i], &b = in[(i + 1) % in.size()];
    const float da = glm::dot(plane, a), db = glm::dot(plane, b);
    if (da >= 0.0f) out.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

// Keeps the part where dot(n, p) <= c.
ScreenPolygon ClipHalfPlane(const ScreenPolygon& in, glm::vec2 n, float c) {
  ScreenPolygon out;
  for (size_t i = 0; i < in.size(); ++i) {
    const glm::vec2 &a = in[i], &b = in[(i + 1) % in.size()];
    const float da = c - glm::dot(n, a), db = c - glm::dot(n, b);
    if (da >= 0.0f) out.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

ScreenPolygon ClipToViewport(ScreenPolygon p, glm::vec2 viewport) {
  p = ClipHalfPlane(p, {-1, 0}, 0.0f);
  p = ClipHalfPlane(p, {1, 0}, viewport.x);
  p = ClipHalfPlane(p, {0, -1}, 0.0f);
  return ClipHalfPlane(p, {0, 1}, viewport.y);
}

glm::vec2 ToPixels(const glm::vec4& clip, glm::vec2 viewport) {
  return (glm::vec2(clip) / clip.w + 1.0f) * 0.5f * viewport;
}

float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise convex hull (monotone chain).
ScreenPolygon Hull(std::vector<glm::vec2> pts) {
  std::sort(pts.begin(), pts.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  ScreenPolygon h(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], pts[i]) <= 0.0f) --k;
    h[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2], h[k - 1], pts[i]) <= 0.0f) --k;
    h[k++] = pts[i];
  }
  h.resize(k > 0 ? k - 1 : 0);
  return h;
}

ScreenPolygon BoxOutline(const glm::mat4& clipFromObject, glm::vec2 viewport) {
  std::vector<glm::vec2> pts;
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f);
    const glm::vec4 c = clipFromObject * corner;
    if (!(c.w > 0.0f && c.z >= -c.w && c.z <= kFar * c.w)) return {};
    pts.push_back(ToPixels(c, viewport));
  }
  return ClipToViewport(Hull(std::move(pts)), viewport);
}

ScreenPolygon FlatOutline(const std::array<glm::vec4, 4>& corners, const glm::mat4& clipFromObject,
                          glm::vec2 viewport) {
  ClipPolygon p;
  for (const glm::vec4& corner : corners) p.push_back(clipFromObject * corner);
  // Near (z >= -w) and far (z <= kFar w), then the sides.
  for (const glm::vec4& plane : {glm::vec4(0, 0, 1, 1), glm::vec4(0, 0, -1, kFar), glm::vec4(1, 0, 0, 1),
                                 glm::vec4(-1, 0, 0, 1), glm::vec4(0, 1, 0, 1), glm::vec4(0, -1, 0, 1)}) {
    p = ClipHomogeneous(p, plane);
    if (p.size() < 3) return {};
  }
  ScreenPolygon s;
  for (const glm::vec4& c : p) {
    if (!(c.w > 0.0f)) return {};
    s.push_back(ToPixels(c, viewport));
  }
  if (TwiceArea(s) < 0.0f) std::reverse(s.begin(), s.end());
  return s;
}

// Whether every point of the box from `lo` to `hi` lies kInset or more inside `outline`.
bool Hides(const ScreenPolygon& outline, glm::vec2 lo, glm::vec2 hi) {
  for (size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 a = outline[i], e = outline[(i + 1) % outline.size()] - a;
    const float len = glm::length(e);
    if (len < 1e-6f) continue;
    for (const glm::vec2 p : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)})
      if (Cross(a, a + e, p) < kInset * len) return false;
  }
  return outline.size() >= 3;
}

}  // namespace

float TwiceArea(const ScreenPolygon& p) {
  float a = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) {
    const glm::vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a;
}

ScreenPolygon OccluderOutline(PrimitiveKind kind, const glm::mat4& clipFromObject, glm::vec2 viewport) {
  switch (kind) {
    case PrimitiveKind::Box:
      return BoxOutline(clipFromObject, viewport);
    case PrimitiveKind::Plane:  // 1x1 in XZ
      return FlatOutline({glm::vec4(-0.5f, 0, -0.5f, 1), glm::vec4(0.5f, 0, -0.5f, 1),
                          glm::vec4(0.5f, 0, 0.5f, 1), glm::vec4(-0.5f, 0, 0.5f, 1)},
                         clipFromObject, viewport);
    case PrimitiveKind::Quad:  // 1x1 in XY
      return FlatOutline({glm::vec4(-0.5f, -0.5f, 0, 1), glm::vec4(0.5f, -0.5f, 0, 1),
                          glm::vec4(0.5f, 0.5f, 0, 1), glm::vec4(-0.5f, 0.5f, 0, 1)},
                         clipFromObject, viewport);
    default:
      return {};
  }
}

void BuildSkyMesh(glm::ivec2 size, glm::ivec2 cell, glm::vec4 exactBox,
                  const std::vector<ScreenPolygon>& outlines, SkyMesh* out) {
  out->grid.clear();
  out->exact.clear();
  cell = glm::max(cell, glm::ivec2(1));
  const int nx = (size.x + cell.x - 1) / cell.x, ny = (size.y + cell.y - 1) / cell.y;
  // Corners from their lattice index alone, so neighbouring cells share them bit for bit.
  auto corner = [&](int i, int j) {
    return glm::vec2(static_cast<float>(std::min(i * cell.x, size.x)) / static_cast<float>(size.x),
                     static_cast<float>(std::min(j * cell.y, size.y)) / static_cast<float>(size.y)) *
               2.0f -
           1.0f;
  };
  const bool anyExact = exactBox.z > exactBox.x && exactBox.w > exactBox.y;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const glm::vec2 lo(i * cell.x, j * cell.y),
          hi(std::min((i + 1) * cell.x, size.x), std::min((j + 1) * cell.y, size.y));
      if (std::any_of(outlines.begin(), outlines.end(),
                      [&](const ScreenPolygon& o) { return Hides(o, lo, hi); }))
        continue;
      const glm::vec2 a = corner(i, j), b = corner(i + 1, j + 1);
      const bool exact =
          anyExact && a.x < exactBox.z && b.x > exactBox.x && a.y < exactBox.w && b.y > exactBox.y;
      std::vector<glm::vec2>& to = exact ? out->exact : out->grid;
      to.insert(to.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}});
    }
}

float SunDiscRadius(glm::vec3 sunColor) {
  const float brightest = std::max(std::max(sunColor.r, sunColor.g), sunColor.b);
  if (brightest <= 0.0f) return 0.0f;
  // The disc's term is 4 s^600 (see kSkyColor in SceneShaders.h): s where it falls to 1 / 512.
  const float s = std::pow(1.0f / (2048.0f * brightest), 1.0f / 600.0f);
  return s >= 1.0f ? 0.0f : 1.25f * std::acos(s);
}

glm::vec4 ScreenBoxAround(const glm::mat4& viewProj, glm::vec3 dir, float radians) {
  dir = glm::normalize(dir);
  // Two axes across the direction, then its cone's rim in steps (the box grows by the rim's
  // bulge between steps, well inside a caller's margin).
  const glm::vec3 side =
      glm::normalize(glm::cross(dir, std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
  const glm::vec3 up = glm::cross(side, dir);
  const float c = std::cos(radians), s = std::sin(radians);
  constexpr int kSteps = 24;
  glm::vec2 lo(1e30f), hi(-1e30f);
  int front = 0, behind = 0;
  for (int k = 0; k <= kSteps; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / kSteps;
    const glm::vec3 d = k == kSteps ? dir : dir * c + (side * std::cos(a) + up * std::sin(a)) * s;
    const glm::vec4 clip = viewProj * glm::vec4(d, 0.0f);  // a point at infinity
    if (clip.w <= 1e-6f) {
      ++behind;
      continue;
    }
    ++front;
    lo = glm::min(lo, glm::vec2(clip) / clip.w);
    hi = glm::max(hi, glm::vec2(clip) / clip.w);
  }
  if (front == 0) return glm::vec4(0.0f);
  if (behind > 0) return {-1, -1, 1, 1};
  return {lo, hi};
}

}  // namespace dl

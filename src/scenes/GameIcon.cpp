#include "scenes/GameIcon.h"

#include <algorithm>
#include <cmath>

namespace scenes {
namespace {

struct Rgba {
  float r, g, b, a;
};

Rgba Over(Rgba dst, Rgba src) {
  const float a = src.a + dst.a * (1 - src.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

// Distance from p to the segment a-b.
float Segment(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// The icon at a point of the unit square (0..1, y down).
Rgba Sample(float x, float y) {
  Rgba c{0, 0, 0, 0};
  // Tile: a rounded square with a top-lit red gradient.
  const float m = 0.04f, r = 0.2f;
  const float qx = std::max(std::abs(x - 0.5f) - (0.5f - m - r), 0.0f);
  const float qy = std::max(std::abs(y - 0.5f) - (0.5f - m - r), 0.0f);
  if (std::hypot(qx, qy) > r) return c;
  c = Over(c, {0.55f - 0.35f * y, 0.06f, 0.05f, 1.0f});
  const float dx = x - 0.5f, dy = y - 0.53f, d = std::hypot(dx, dy);
  const Rgba white{0.96f, 0.94f, 0.9f, 1.0f};
  // Clock face with a ring, hands at ten to twelve: the deadline.
  if (d < 0.3f) c = Over(c, {0.12f, 0.08f, 0.09f, 1.0f});
  if (std::abs(d - 0.3f) < 0.035f) c = Over(c, white);
  if (Segment(x, y, 0.5f, 0.53f, 0.5f, 0.32f) < 0.03f) c = Over(c, white);
  if (Segment(x, y, 0.5f, 0.53f, 0.38f, 0.46f) < 0.03f) c = Over(c, {1.0f, 0.8f, 0.2f, 1.0f});
  // Sight ticks reaching out of the ring on four sides.
  const bool tick =
      (std::abs(dx) < 0.025f && d > 0.33f && d < 0.44f) || (std::abs(dy) < 0.025f && d > 0.33f && d < 0.44f);
  if (tick) c = Over(c, white);
  return c;
}

}  // namespace

std::vector<std::uint8_t> DrawGameIcon(int size) {
  std::vector<std::uint8_t> out(static_cast<size_t>(size) * size * 4);
  constexpr int kSub = 4;  // 4 x 4 samples a pixel smooth the edges
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const Rgba s = Sample((px + (sx + 0.5f) / kSub) / size, (py + (sy + 0.5f) / kSub) / size);
          r += s.r * s.a, g += s.g * s.a, b += s.b * s.a, a += s.a;
        }
      std::uint8_t* p = &out[(static_cast<size_t>(py) * size + px) * 4];
      const float n = kSub * kSub;
      p[0] = static_cast<std::uint8_t>(std::lround(a > 0 ? 255 * r / a : 0));
      p[1] = static_cast<std::uint8_t>(std::lround(a > 0 ? 255 * g / a : 0));
      p[2] = static_cast<std::uint8_t>(std::lround(a > 0 ? 255 * b / a : 0));
      p[3] = static_cast<std::uint8_t>(std::lround(255 * a / n));
    }
  return out;
}

}  // namespace scenes

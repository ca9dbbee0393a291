/*
 * Paints the level's wall and ground textures and the HUD icons from formulas. Paint turns a grey
 * function into an opaque square texture, Icon turns an opacity function into a white sprite, and
 * Hash supplies noise that comes out the same on each run. Each public painter keeps its result in
 * a function-local static, so the work is done on the first call and later calls share one object;
 * changing a returned texture would change it for all its users.
 */
#include "scenes/LevelArt.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"

namespace levelart {
namespace {

// Repeatable hash noise in 0..1.
float Hash(int x, int y, int seed) {
  // Unsigned arithmetic makes the overflow wrap in a defined way, and negative inputs convert
  // cleanly too.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  // Folding high bits into low ones matters because just the low 16 bits are kept below; dividing
  // those by 65535 lets both 0 and 1 occur.
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

std::shared_ptr<dl::Texture> Paint(int size, const std::function<float(int, int)>& grey) {
  auto tex = dl::Texture::Create(size, size, glm::vec4(1.0f));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Clamping comes before the conversion, since a float outside the byte's range has no
      // defined result. Fractions are cut off: 0.55 becomes 140.
      const auto g = static_cast<uint8_t>(glm::clamp(grey(x, y), 0.0f, 1.0f) * 255.0f);
      tex->SetPixel(x, y, {g, g, g, 255});
    }
  return tex;
}

std::shared_ptr<dl::Sprite> Icon(const std::function<float(float, float)>& alpha) {
  constexpr int kSize = 64;
  auto tex = dl::Texture::Create(kSize, kSize, glm::vec4(0.0f));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Maps pixel centres to -1..1 with v pointing up, so rows are flipped: pixel (0, 0) is u
      // -0.984, v 0.984. Shapes can then be written symmetrically about the middle.
      const float u = (x + 0.5f) / kSize * 2.0f - 1.0f, v = 1.0f - (y + 0.5f) / kSize * 2.0f;
      const auto a = static_cast<uint8_t>(glm::clamp(alpha(u, v), 0.0f, 1.0f) * 255.0f);
      // Colour stays white even where the pixel is clear, so a tint colours the icon evenly and
      // filtering brings no dark fringe in at the edges.
      tex->SetPixel(x, y, {255, 255, 255, a});
    }
  return dl::Sprite::FromTexture(tex);
}

// Windows on a wall: `cols` by `rows` per repeat, dark glass in a light frame.
float Windowed(int x, int y, int size, int cols, int rows, float base, int seed) {
  const float cw = static_cast<float>(size) / cols, rh = static_cast<float>(size) / rows;
  // Position within one window cell, 0 to 1. With size 128 and 2 columns a cell is 64 pixels, and
  // glass covers pixels 15 to 49 across.
  const float fx = std::fmod(x, cw) / cw, fy = std::fmod(y, rh) / rh;
  const float grain = 0.9f + 0.1f * Hash(x, y, seed);
  if (fx > 0.22f && fx < 0.78f && fy > 0.25f && fy < 0.75f) {
    // Hashes the cell's index, not the pixel, so a whole pane agrees on being lit. The seed offset
    // keeps this choice apart from the grain.
    const bool lit = Hash(static_cast<int>(x / cw), static_cast<int>(y / rh), seed + 7) > 0.8f;
    return lit ? 0.95f : 0.18f + 0.05f * Hash(x, y, seed + 1);
  }
  // Reached when the glass test has failed, so this larger rectangle leaves just a ring round the
  // pane: the frame.
  if (fx > 0.18f && fx < 0.82f && fy > 0.2f && fy < 0.8f) return 0.55f;
  return base * grain;
}

}  // namespace

std::shared_ptr<dl::Texture> GroundNoise() {
  static const auto tex = Paint(128, [](int x, int y) {
    // Blocks of 8 and 4 pixels both divide 128 evenly. The weights keep the result between 0.7 and
    // about 0.96, so the tint colour is dimmed only slightly.
    const float coarse = Hash(x / 8, y / 8, 3) * 0.5f + Hash(x / 4, y / 4, 5) * 0.3f;
    return 0.7f + 0.3f * (coarse * 0.6f + Hash(x, y, 1) * 0.4f);
  });
  return tex;
}

std::shared_ptr<dl::Texture> Paving() {
  static const auto tex = Paint(64, [](int x, int y) {
    // The joint is drawn on one side of each 32-pixel slab; the next slab or the next repeat
    // supplies the other side.
    if (x % 32 < 1 || y % 32 < 1) return 0.55f;
    return 0.85f + 0.15f * Hash(x, y, 9);
  });
  return tex;
}

float FacadeTile(std::string_view look) {
  if (look == "container") return 2.6f;
  if (look == "hospital" || look == "warehouse") return 6.0f;
  // Also the answer for looks that Facade doesn't know; BuildBuildings ignores the tile size for
  // those.
  return 4.0f;
}

std::shared_ptr<dl::Texture> Facade(std::string_view look) {
  // Looks in one group share a single texture and differ by the building's colour and by
  // FacadeTile.
  if (look == "brick" || look == "shop" || look == "barn" || look == "chapel") {
    static const auto tex = Paint(128, [](int x, int y) {
      const int row = y / 8;
      // Odd rows shift by half a 16-pixel brick, so joints fall at x 0, 16 in row 0 and at 8, 24
      // in row 1. The shade below uses the same shift to give each brick one tone.
      const int bx = (x + (row % 2) * 8) % 16;
      const bool mortar = y % 8 == 0 || bx == 0;
      const float brick = mortar ? 0.6f : 0.82f + 0.18f * Hash((x + (row % 2) * 8) / 16, row, 11);
      return Windowed(x, y, 128, 2, 2, brick, 21);
    });
    return tex;
  }
  if (look == "motel" || look == "hospital" || look == "concrete" || look == "barracks" || look == "cabin") {
    static const auto tex = Paint(128, [](int x, int y) {
      const float panel = (y % 64 < 2) ? 0.7f : 0.9f + 0.1f * Hash(x / 2, y / 2, 31);
      return Windowed(x, y, 128, 2, 2, panel, 33);
    });
    return tex;
  }
  if (look == "warehouse" || look == "container" || look == "tower" || look == "crane") {
    static const auto tex = Paint(64, [](int x, int y) {
      // The absolute sine repeats every 8 pixels, giving 8 ribs that meet cleanly at the texture's
      // edge.
      const float rib = 0.75f + 0.25f * std::abs(std::sin(x * 3.14159f / 8.0f));
      return rib * (0.92f + 0.08f * Hash(x, y, 41));
    });
    return tex;
  }
  if (look == "stone") {
    static const auto tex = Paint(64, [](int x, int y) {
      const bool joint = (y % 16 < 1) || ((x + (y / 16) * 11) % 22 < 1);
      return joint ? 0.55f : 0.8f + 0.2f * Hash(x / 3, y / 3, 51);
    });
    return tex;
  }
  return nullptr;
}

std::shared_ptr<dl::Sprite> Crosshair() {
  static const auto s = Icon([](float u, float v) {
    const float au = std::abs(u), av = std::abs(v);
    const bool arm = (au < 0.07f && av > 0.3f && av < 0.95f) || (av < 0.07f && au > 0.3f && au < 0.95f);
    const bool dot = u * u + v * v < 0.012f;
    return (arm || dot) ? 1.0f : 0.0f;
  });
  return s;
}

std::shared_ptr<dl::Sprite> HitMarker() {
  static const auto s = Icon([](float u, float v) {
    // Distance from the nearer diagonal, so a small value draws an X; the limits on r leave the
    // centre open.
    const float d = std::abs(std::abs(u) - std::abs(v));
    const float r = std::max(std::abs(u), std::abs(v));
    return (d < 0.09f && r > 0.35f && r < 0.95f) ? 1.0f : 0.0f;
  });
  return s;
}

std::shared_ptr<dl::Sprite> EdgeVignette() {
  static const auto s = Icon([](float u, float v) {
    // A rounded square distance, so the corners darken most and the middle stays clear.
    const float r = std::pow(std::pow(std::abs(u), 4.0f) + std::pow(std::abs(v), 4.0f), 0.25f);
    // Clear up to 0.55, full at 1. Squaring softens the start: halfway, at 0.775, the opacity is
    // 0.25.
    const float t = glm::clamp((r - 0.55f) / 0.45f, 0.0f, 1.0f);
    return t * t;
  });
  return s;
}

std::shared_ptr<dl::Sprite> HurtArrow() {
  static const auto s = Icon([](float u, float v) {
    // An arc near the top, thickest in the middle, with a point on top.
    const float r = std::sqrt(u * u + v * v);
    const float angle = std::atan2(u, v);  // 0 straight up
    // Narrows from 0.55 at the top to 0 at 0.6 radians either side. Straight up, the band runs
    // from 0.67 to about 0.94; at its ends, from 0.78 to 0.86. Negative widths beyond that are
    // discarded by the next test.
    const float width = 0.55f * (1.0f - std::abs(angle) / 0.6f);
    if (std::abs(angle) > 0.6f || v < 0.0f) return 0.0f;
    return (r > 0.78f - width * 0.2f && r < 0.86f + width * 0.15f) ? 1.0f : 0.0f;
  });
  return s;
}

std::shared_ptr<dl::Sprite> PauseIcon() {
  static const auto s = Icon([](float u, float v) {
    const bool bar = std::abs(v) < 0.6f && ((u > -0.5f && u < -0.15f) || (u > 0.15f && u < 0.5f));
    return bar ? 1.0f : 0.0f;
  });
  return s;
}

std::shared_ptr<dl::Sprite> Heart() {
  static const auto s = Icon([](float u, float v) {
    // Scaling by 1.2 shrinks the heart to fit the icon, and the offset moves it down. The curve
    // below is negative inside the shape.
    const float x = u * 1.2f, y = v * 1.2f + 0.25f;
    const float a = x * x + y * y - 0.6f;
    return a * a * a - x * x * y * y * y < 0.0f ? 1.0f : 0.0f;
  });
  return s;
}

}  // namespace levelart

/*
 * Paints the pictures pixel by pixel into textures and wraps each texture as a sprite. Every
 * picture is a function of the pixel position, which Make evaluates over the whole texture while
 * Rgba turns the colours into bytes. The result sits in a function-local static, so painting
 * happens on the first call and later calls share the same sprite. Row 0 is the top, which is why
 * the skyline and the ring flip y before they work with heights and angles.
 */
#include "scenes/MainMenuArt.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"

namespace mainmenuart {
namespace {

constexpr float kPi = 3.14159265f;

// Clamps first because a value outside 0..1 would not fit a byte. Adding 0.5 rounds instead of
// truncating, so 0.5 becomes 128, not 127.
glm::u8vec4 Rgba(glm::vec4 c) {
  c = glm::clamp(c, 0.0f, 1.0f);
  return glm::u8vec4(c * 255.0f + 0.5f);
}

std::shared_ptr<dl::Sprite> Make(int w, int h, auto&& pixel) {
  auto tex = dl::Texture::Create(w, h, glm::vec4(0.0f));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) tex->SetPixel(x, y, Rgba(pixel(x, y)));
  return dl::Sprite::FromTexture(tex);
}

// A repeatable hash for the skyline's buildings and lit windows.
float Noise(int i) {
  uint32_t v = static_cast<uint32_t>(i) * 2654435761u;
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  return static_cast<float>(v & 0xffff) / 65535.0f;
}

}  // namespace

std::shared_ptr<dl::Sprite> NightSky() {
  static auto sprite = Make(4, 128, [](int, int y) {
    const float t = static_cast<float>(y) / 127.0f;  // 0 top .. 1 bottom (horizon)
    const glm::vec4 top{0.03f, 0.02f, 0.04f, 1.0f};
    const glm::vec4 horizon{0.34f, 0.06f, 0.05f, 1.0f};
    // Cubing keeps the red low: halfway down, t = 0.5 mixes in just 12.5% of the horizon colour.
    return glm::mix(top, horizon, t * t * t);
  });
  return sprite;
}

std::shared_ptr<dl::Sprite> Skyline() {
  static auto sprite = [] {
    constexpr int w = 512, h = 96;
    std::vector<int> height(w);
    for (int x = 0, b = 0; x < w; ++b) {
      // Noise lies in 0..1, so a building is 14 to 48 pixels wide and its top 24 to 88 high. Three
      // separate seeds per building keep width, height and ruin unrelated.
      const int width = 14 + static_cast<int>(Noise(b * 3) * 34.0f);
      const int top = 24 + static_cast<int>(Noise(b * 3 + 1) * 64.0f);
      const bool broken = Noise(b * 3 + 2) > 0.7f;  // a ruined tower: a jagged, slanted top
      // The x < w test cuts the last building off at the edge. In a ruin, column 10 drops by 170 %
      // 11 = 5 for the jag and 5 for the slant.
      for (int i = 0; i < width && x < w; ++i, ++x)
        height[x] = broken ? std::max(8, top - (i * 17 % 11) - i / 2) : top;
    }
    return Make(w, h, [&](int x, int y) {
      const int fromBottom = h - 1 - y;
      if (fromBottom >= height[x]) return glm::vec4(0.0f);
      // A few windows still lit, dim amber.
      const bool window = (x % 6 == 2) && (fromBottom % 9 == 4) && fromBottom < height[x] - 4 &&
                          Noise(x * 131 + fromBottom) > 0.93f;
      return window ? glm::vec4(1.0f, 0.75f, 0.35f, 1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    });
  }();
  return sprite;
}

std::shared_ptr<dl::Sprite> Moon() {
  // A disc with a soft halo and a few shallow, soft-edged craters.
  static auto sprite = Make(128, 128, [](int x, int y) {
    const glm::vec2 p(static_cast<float>(x) - 63.5f, static_cast<float>(y) - 63.5f);
    const float d = glm::length(p) / 63.5f;
    const float disc = std::clamp((0.72f - d) / 0.03f, 0.0f, 1.0f);
    const float glow = std::clamp(1.0f - d, 0.0f, 1.0f);
    const struct {
      glm::vec2 at;
      float radius;
    } kCraters[] = {{{-14, -12}, 11}, {{16, 8}, 8}, {{-4, 22}, 6}, {{22, -18}, 5}, {{-24, 10}, 4}};
    float shade = 1.0f;
    for (const auto& c : kCraters) {
      const float k = std::clamp(1.0f - glm::length(p - c.at) / c.radius, 0.0f, 1.0f);
      // k * (2 - k) flattens the crater's floor and still reaches 0 at its rim: k = 0.5 darkens by
      // 0.12, the centre by 0.16.
      shade -= 0.16f * k * (2.0f - k);
    }
    const float a = std::max(disc, glow * glow * 0.35f);
    return glm::vec4(glm::vec3(disc > 0.0f ? shade : 1.0f), a);
  });
  return sprite;
}

std::shared_ptr<dl::Sprite> SpinnerRing() {
  static auto sprite = Make(64, 64, [](int x, int y) {
    // With y pointing up, atan2(x, y) below is 0 at the top and grows clockwise, so the right side
    // gives a quarter turn, 0.25.
    const glm::vec2 p(static_cast<float>(x) - 31.5f, 31.5f - static_cast<float>(y));
    const float r = glm::length(p);
    const float ring = std::clamp(1.0f - std::abs(r - 24.0f) / 5.0f, 0.0f, 1.0f);
    // Angle measured clockwise from the top: the head of the ring is bright, the tail fades.
    float a = std::atan2(p.x, p.y) / (2.0f * kPi);
    if (a < 0.0f) a += 1.0f;
    // Alpha falls from 1 at the head to 0.15 at three quarters of a turn; the last quarter stays
    // empty.
    const float tail = a < 0.75f ? 1.0f - a / 0.75f * 0.85f : 0.0f;
    return glm::vec4(1.0f, 1.0f, 1.0f, ring * tail);
  });
  return sprite;
}

}  // namespace mainmenuart

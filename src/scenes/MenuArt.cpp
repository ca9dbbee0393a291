#include "scenes/MenuArt.h"

#include <cmath>
#include <functional>

#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"

namespace menuart {
namespace {

constexpr int kSize = 64;

// Paints a kSize square from a function of the pixel centre in -1..1 (y up); transparent where
// it returns alpha 0.
std::shared_ptr<dl::Sprite> Paint(const std::function<glm::u8vec4(float, float)>& f) {
  auto tex = dl::Texture::Create(kSize, kSize, glm::vec4(0.0f));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2.0f - 1.0f;
      const float v = 1.0f - (y + 0.5f) / kSize * 2.0f;
      tex->SetPixel(x, y, f(u, v));
    }
  return dl::Sprite::FromTexture(tex);
}

}  // namespace

std::shared_ptr<dl::Sprite> Padlock() {
  static const auto sprite = Paint([](float u, float v) -> glm::u8vec4 {
    // Body: a rounded block in the lower part; shackle: a ring's upper half above it.
    const bool body = std::abs(u) < 0.62f && v > -0.85f && v < 0.1f;
    const float r = std::sqrt(u * u + (v - 0.1f) * (v - 0.1f));
    const bool shackle = v >= 0.1f && r > 0.3f && r < 0.46f;
    const bool keyhole = std::abs(u) < 0.08f && v > -0.55f && v < -0.2f;
    if (body) return keyhole ? glm::u8vec4{60, 60, 60, 255} : glm::u8vec4{235, 235, 235, 255};
    if (shackle) return {200, 200, 200, 255};
    return {0, 0, 0, 0};
  });
  return sprite;
}

std::shared_ptr<dl::Sprite> Coin() {
  static const auto sprite = Paint([](float u, float v) -> glm::u8vec4 {
    const float r = std::sqrt(u * u + v * v);
    if (r > 0.95f) return {0, 0, 0, 0};
    if (r > 0.78f) return {190, 190, 190, 255};
    const bool mark = std::abs(u) < 0.14f && std::abs(v) < 0.45f;
    return mark ? glm::u8vec4{200, 200, 200, 255} : glm::u8vec4{255, 255, 255, 255};
  });
  return sprite;
}

std::shared_ptr<dl::Sprite> PlayTriangle() {
  static const auto sprite = Paint([](float u, float v) -> glm::u8vec4 {
    // Pointing right: inside when |v| is below the edge that closes towards the tip.
    const bool inside = u > -0.6f && u < 0.75f && std::abs(v) < (0.75f - u) * 0.55f;
    return inside ? glm::u8vec4{255, 255, 255, 255} : glm::u8vec4{0, 0, 0, 0};
  });
  return sprite;
}

}  // namespace menuart

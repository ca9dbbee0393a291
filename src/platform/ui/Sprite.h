#pragma once
// A region of a texture drawn by an image: a rectangle in texture pixels (origin at the
// texture's bottom-left, like the engine's sprite editor), a pivot and a pixels-per-unit scale.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/Assert.h"
#include "platform/ui/Texture.h"

namespace dl {

struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class Sprite {
 public:
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, PixelRect rect,
                                        glm::vec2 pivot = glm::vec2(0.5f), float pixelsPerUnit = 100.0f);
  // A sprite over the whole texture.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const PixelRect& rect() const { return rect_; }
  glm::vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  uint64_t id() const { return id_; }

  // Texture coordinates of the rectangle (u0, v0, u1, v1), v measured from the bottom row.
  glm::vec4 uv() const;

 private:
  Sprite() = default;
  std::shared_ptr<Texture> texture_;
  PixelRect rect_;
  glm::vec2 pivot_{0.5f};
  float pixelsPerUnit_ = 100.0f;
  uint64_t id_ = 0;
};

}  // namespace dl

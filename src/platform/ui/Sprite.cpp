/*
 * Builds sprites that share ownership of their texture and gives each a process-wide id. The
 * region is stored in pixels and turned into fractions on request, so uv follows the texture's
 * current size.
 */
#include "platform/ui/Sprite.h"

#include <atomic>

namespace dl {
namespace {
std::atomic<uint64_t> gNextSpriteId{1};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, PixelRect rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
  DL_ASSERT(texture, "a sprite needs a texture");
  DL_ASSERT(pixelsPerUnit > 0.0f, "pixels per unit must be positive");
  std::shared_ptr<Sprite> s(new Sprite());
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit;
  s->id_ = gNextSpriteId++;
  return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
  DL_ASSERT(texture, "a sprite needs a texture");
  // Measured before the move below empties the pointer.
  const PixelRect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return Create(std::move(texture), whole);
}

glm::vec4 Sprite::uv() const {
  const float w = static_cast<float>(texture_->width());
  const float h = static_cast<float>(texture_->height());
  // An empty texture would divide by zero. Otherwise, x 50 and width 100 in a texture 200 wide
  // give u from 0.25 to 0.75.
  if (w <= 0.0f || h <= 0.0f) return {0, 0, 1, 1};
  return {rect_.x / w, rect_.y / h, (rect_.x + rect_.width) / w, (rect_.y + rect_.height) / h};
}

}  // namespace dl

/*
 * Owns the pixel buffer, whose length stays width * height * 4. Writers end in Touch, which moves
 * the version on so that a cached upload is seen as old. Encoded pictures go through ImageLoader,
 * which calls back into SetPixels once decoding has succeeded.
 */
#include "platform/ui/Texture.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/Assert.h"
#include "platform/ui/ImageLoader.h"

namespace dl {
namespace {
std::atomic<uint64_t> gNextTextureId{1};

// Clamps first so the cast stays in range; adding 0.5 rounds to nearest, so 0.5 becomes 128.
uint8_t ToByte(float c) {
  return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Texture::Texture() : id_(gNextTextureId++) {}

std::shared_ptr<Texture> Texture::Create(int width, int height, glm::vec4 fill) {
  DL_ASSERT(width >= 0 && height >= 0 && width <= kMaxDimension && height <= kMaxDimension,
            "texture size out of range");
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = width;
  t->height_ = height;
  t->pixels_.resize(static_cast<size_t>(width) * height * 4);
  t->Fill(fill);
  return t;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  // The width is widened before multiplying, so the product is not computed in int.
  DL_ASSERT(width >= 0 && height >= 0 && rgba.size() == static_cast<size_t>(width) * height * 4,
            "pixel buffer does not match the texture size");
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  Touch();
}

void Texture::SetPixel(int x, int y, glm::u8vec4 rgba) {
  DL_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_, "pixel outside the texture");
  // Rows are stored one after another: in a width of 10, pixel (3, 2) is number 23 and starts at
  // byte 92.
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = rgba.r;
  p[1] = rgba.g;
  p[2] = rgba.b;
  p[3] = rgba.a;
  Touch();
}

glm::u8vec4 Texture::GetPixel(int x, int y) const {
  DL_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_, "pixel outside the texture");
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::Fill(glm::vec4 colour) {
  const uint8_t c[4] = {ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), ToByte(colour.a)};
  // The index modulo 4 picks the channel, which works because the buffer holds whole RGBA pixels.
  for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = c[i % 4];
  Touch();
}

bool Texture::LoadImage(std::span<const uint8_t> encoded, std::string* error) {
  // One guarded decoder for every picture from outside; see ImageLoader.
  const ImageLimits limits{kMaxEncodedBytes, kMaxDimension, kMaxDimension};
  const ImageLoadResult r = LoadImageInto(*this, encoded, limits);
  // On success `error` is left as it was, so callers go by the result.
  if (!r.ok() && error) *error = ImageLoadErrorText(r.error);
  return r.ok();
}

}  // namespace dl

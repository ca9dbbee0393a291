#include "platform/ui/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>

#include "platform/engine/Assert.h"

namespace dl {
namespace {
std::atomic<uint64_t> gNextTextureId{1};

uint8_t ToByte(float c) {
  return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// stb_image trusts a PNG chunk's declared length and grows its buffer to it before reading: a
// 100-byte file claiming a 1 GiB chunk asks for gigabytes. No chunk can be longer than the bytes
// that follow it, so such a file is refused before decoding.
bool PngChunksFit(std::span<const uint8_t> d) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (d.size() < 8 || !std::equal(kSignature, kSignature + 8, d.begin())) return true;  // not a PNG
  size_t at = 8;
  while (d.size() - at >= 8) {
    const uint32_t len = (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) |
                         uint32_t{d[at + 3]};
    const bool end = d[at + 4] == 'I' && d[at + 5] == 'E' && d[at + 6] == 'N' && d[at + 7] == 'D';
    if (len > d.size() - at - 8) return false;
    at += 8 + static_cast<size_t>(len);
    if (end || d.size() - at < 4) break;
    at += 4;  // CRC
  }
  return true;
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
  DL_ASSERT(width >= 0 && height >= 0 && rgba.size() == static_cast<size_t>(width) * height * 4,
            "pixel buffer does not match the texture size");
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  Touch();
}

void Texture::SetPixel(int x, int y, glm::u8vec4 rgba) {
  DL_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_, "pixel outside the texture");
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
  for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = c[i % 4];
  Touch();
}

bool Texture::LoadImage(std::span<const uint8_t> encoded, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (encoded.empty()) return fail("no image data");
  if (encoded.size() > kMaxEncodedBytes) return fail("image data too large");
  const int len = static_cast<int>(encoded.size());
  int w = 0, h = 0, comp = 0;
  // The decoder is not trusted with outsized or malformed headers: check them before decoding.
  if (!stbi_info_from_memory(encoded.data(), len, &w, &h, &comp)) return fail("not a PNG or JPEG image");
  if (w <= 0 || h <= 0 || w > kMaxDimension || h > kMaxDimension) return fail("image dimensions too large");
  if (!PngChunksFit(encoded)) return fail("image data is corrupt");
  int dw = 0, dh = 0;
  stbi_uc* data = stbi_load_from_memory(encoded.data(), len, &dw, &dh, &comp, 4);
  if (!data) return fail("image could not be decoded");
  if (dw != w || dh != h) {
    stbi_image_free(data);
    return fail("image could not be decoded");
  }
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  SetPixels(w, h, std::move(rgba));
  return true;
}

}  // namespace dl

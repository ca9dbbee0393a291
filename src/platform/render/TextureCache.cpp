/*
 * Keeps one GL texture for each source texture id and uploads it again, under the same GL name,
 * when the source's version changes. Mip chains are built on the CPU by repeated halving, down to
 * 1x1. A UI cache uploads the bytes as they are and clamps at the edges; otherwise colour is
 * converted from sRGB to linear and the texture repeats. Entries only watch their source, so GL
 * textures of dead sources stay until Sweep or the destructor deletes them, and both need the GL
 * context current.
 */
#include "platform/render/TextureCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace dl {

// Averages 2x2 blocks of RGBA texels. Sizes round down as GL expects of mip levels, so a width of
// 5 gives 2 and the last column is not read. A side of 1 stays 1, its single row or column being
// counted twice by the clamped indices.
std::vector<uint8_t> HalfSize(const uint8_t* src, int w, int h, int& outW, int& outH) {
  outW = std::max(1, w / 2);
  outH = std::max(1, h / 2);
  std::vector<uint8_t> dst(static_cast<size_t>(outW) * outH * 4);
  for (int y = 0; y < outH; ++y) {
    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < outW; ++x) {
      const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      const uint8_t* a = src + (static_cast<size_t>(y0) * w + x0) * 4;
      const uint8_t* b = src + (static_cast<size_t>(y0) * w + x1) * 4;
      const uint8_t* c = src + (static_cast<size_t>(y1) * w + x0) * 4;
      const uint8_t* d = src + (static_cast<size_t>(y1) * w + x1) * 4;
      uint8_t* o = &dst[(static_cast<size_t>(y) * outW + x) * 4];
      // Adding 2 before dividing by 4 rounds to the nearest value instead of down.
      for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
    }
  }
  return dst;
}

// Works in place through a table built on the first call; 128 becomes 55, for example. Alpha is
// already linear, so every fourth byte is skipped.
void LinearFromSrgb(std::vector<uint8_t>& rgba) {
  static const std::array<uint8_t, 256> kTable = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      t[i] = static_cast<uint8_t>(std::lround(l * 255.0));
    }
    return t;
  }();
  for (size_t i = 0; i < rgba.size(); ++i)
    if (i % 4 != 3) rgba[i] = kTable[rgba[i]];
}

void UploadLinearWithMips(int w, int h, const uint8_t* srgb) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<uint8_t> level(srgb, srgb + static_cast<size_t>(w) * h * 4);
  for (GLint mip = 0;; ++mip) {
    // Only a copy is converted: the next level is halved from the still encoded bytes, so no texel
    // is converted twice.
    std::vector<uint8_t> linear = level;
    LinearFromSrgb(linear);
    glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, linear.data());
    if (w <= 1 && h <= 1) break;
    int nw = 0, nh = 0;
    level = HalfSize(level.data(), w, h, nw, nh);
    w = nw;
    h = nh;
  }
}

// Every mip level is made on the CPU: glGenerateMipmap on software GL compiles a blit shader on
// first use (over 100 ms), a cost the first frame would pay.
void UploadWithMips(GLenum internalFormat, int w, int h, const uint8_t* pixels) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  std::vector<uint8_t> level;
  const uint8_t* src = pixels;
  int lw = w, lh = h;
  for (GLint mip = 1; lw > 1 || lh > 1; ++mip) {
    int nw = 0, nh = 0;
    std::vector<uint8_t> next = HalfSize(src, lw, lh, nw, nh);
    glTexImage2D(GL_TEXTURE_2D, mip, internalFormat, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
    // The move releases the buffer `src` may point into, so `src` has to be set again before the
    // next pass.
    level = std::move(next);
    src = level.data();
    lw = nw;
    lh = nh;
  }
}

// Applies to the texture bound at the time. Clamping keeps filtering at one edge from blending in
// the opposite one.
void SetUiSampler() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

TextureCache::~TextureCache() {
  for (auto& [k, e] : entries_) glDeleteTextures(1, &e.id);
}

GLuint TextureCache::Get(const std::shared_ptr<Texture>& tex) {
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return 0;
  Entry& e = entries_[tex->id()];
  // A hit returns without binding, whereas an upload leaves the texture bound, so callers can't
  // rely on the binding.
  if (e.id && e.version == tex->version()) return e.id;
  if (!e.id) glGenTextures(1, &e.id);
  e.tex = tex;
  e.version = tex->version();
  glBindTexture(GL_TEXTURE_2D, e.id);
  // Row 0 of a Texture is its top row; GL's first row is v = 0. Uploading as is puts the top at
  // v = 0, so samplers use v measured from the top (the UI and mesh uvs account for this).
  if (forUi_) {
    UploadWithMips(GL_RGBA8, tex->width(), tex->height(), tex->pixels().data());
    SetUiSampler();
  } else {
    UploadLinearWithMips(tex->width(), tex->height(), tex->pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  return e.id;
}

void TextureCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.tex.expired()) {
      glDeleteTextures(1, &it->second.id);
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace dl

#include "platform/render/TextureCache.h"

namespace dl {

TextureCache::~TextureCache() {
  for (auto& [k, e] : entries_) glDeleteTextures(1, &e.id);
}

GLuint TextureCache::Get(const std::shared_ptr<Texture>& tex) {
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return 0;
  Entry& e = entries_[tex->id()];
  if (e.id && e.version == tex->version()) return e.id;
  if (!e.id) glGenTextures(1, &e.id);
  e.tex = tex;
  e.version = tex->version();
  glBindTexture(GL_TEXTURE_2D, e.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Row 0 of a Texture is its top row; GL's first row is v = 0. Uploading as is puts the top at
  // v = 0, so samplers use v measured from the top (the UI and mesh uvs account for this).
  glTexImage2D(GL_TEXTURE_2D, 0, forUi_ ? GL_RGBA8 : GL_SRGB8_ALPHA8, tex->width(), tex->height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, tex->pixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = forUi_ ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return e.id;
}

void TextureCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.tex.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace dl

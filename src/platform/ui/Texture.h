#pragma once
// A picture in memory: RGBA8 pixels, row 0 at the top. Made from code or decoded from PNG/JPEG
// bytes. The renderer uploads it and caches the upload on (id, version): every change of the
// pixels or the size bumps version, so a stale upload is never drawn.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace dl {

class Texture {
 public:
  // Decoding limits: the loader refuses anything larger before it decodes a pixel.
  static constexpr size_t kMaxEncodedBytes = 16u << 20;
  static constexpr int kMaxDimension = 4096;

  // A w x h texture filled with one colour (components 0..1).
  static std::shared_ptr<Texture> Create(int width, int height, glm::vec4 fill = glm::vec4(1.0f));

  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Replaces the whole picture. `rgba` must hold width * height * 4 bytes.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  void SetPixel(int x, int y, glm::u8vec4 rgba);
  glm::u8vec4 GetPixel(int x, int y) const;
  void Fill(glm::vec4 colour);

  // Decodes PNG or JPEG bytes into this texture, which takes the picture's size. On failure the
  // texture keeps its old pixels and the reason is returned in `error`.
  bool LoadImage(std::span<const uint8_t> encoded, std::string* error = nullptr);

 private:
  Texture();
  void Touch() { ++version_; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t id_;
  uint64_t version_ = 1;
};

}  // namespace dl

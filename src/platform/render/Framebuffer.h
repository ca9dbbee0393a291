#pragma once
// An offscreen render target (RGBA8 colour + depth/stencil) and reading its pixels back.
// Multisampled targets resolve into a plain one before reading.
#include <cstdint>
#include <string>
#include <vector>

#include <epoxy/gl.h>

namespace dl {

// Tightly packed RGBA8 pixels, top row first (as image files store them).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class Framebuffer {
 public:
  Framebuffer() = default;
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  // (Re)creates the target when the size or sample count changes. False if GL refuses it.
  bool Ensure(int width, int height, int samples = 0);
  void Bind() const;
  GLuint id() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Reads the finished frame (resolving multisampling first).
  PixelImage ReadPixels();
  // The framebuffer to read or blit the colour from: the target itself, or its resolved copy
  // when multisampled (resolved by this call).
  GLuint Resolve();

 private:
  void Release();
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  GLuint resolveFbo_ = 0, resolveColour_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0;
};

// Writes an image as PNG; false (with a reason) when the file cannot be written.
bool WritePng(const std::string& path, const PixelImage& image, std::string* error);

}  // namespace dl

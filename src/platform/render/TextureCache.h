#pragma once
// GL copies of Textures, refreshed when a texture's version changes and dropped once the
// texture itself is gone. Needs a current GL context.
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/ui/Texture.h"

namespace dl {

// The next mip level of `w` x `h` RGBA8 pixels: each texel the mean of the (up to) 2x2 it covers.
std::vector<uint8_t> HalfSize(const uint8_t* src, int w, int h, int& outW, int& outH);

// Uploads RGBA8 pixels with every mip level (made on the CPU) into the bound texture, and sets
// the filters and wrap of the UI's pictures. Software GL compiles a shader variant for each
// texture format and sampler setting a shader meets: the UI's plain white texture shares them.
void UploadWithMips(GLenum internalFormat, int width, int height, const uint8_t* rgba);
void SetUiSampler();

// sRGB colour channels of RGBA8 pixels turned linear, in place (alpha kept).
void LinearFromSrgb(std::vector<uint8_t>& rgba);
// Uploads sRGB RGBA8 pixels as linear RGBA8 into the bound texture: each mip level made from
// the sRGB one above it (as UploadWithMips makes them), then turned linear. Software GL samples
// 8-bit unorm textures on a packed-integer path, sRGB ones texel by texel in floats after a
// decode: linear storage saves about a twentieth of the lit pass's CPU on the heaviest level,
// for a picture within half a percent. It costs precision in the darkest tones (linear 8-bit steps
// are coarse below about 5 % sRGB), which the painted textures here do not use.
void UploadLinearWithMips(int width, int height, const uint8_t* srgb);

class TextureCache {
 public:
  // 3D textures are stored linear for lighting (see UploadLinearWithMips) and repeat; UI
  // textures (forUi) keep their stored values for sRGB blending and clamp at their edges.
  explicit TextureCache(bool forUi = false) : forUi_(forUi) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture of `tex`, uploaded or refreshed as needed (0 for an empty texture).
  GLuint Get(const std::shared_ptr<Texture>& tex);
  // Frees uploads of textures nobody holds any more. Cheap; call once a frame.
  void Sweep();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Texture> tex;
    GLuint id = 0;
    uint64_t version = 0;
  };
  std::unordered_map<uint64_t, Entry> entries_;
  bool forUi_;
};

}  // namespace dl

// Fuzzes the check-then-decode road of campaign pictures (the loader with the campaign's caps):
// any bytes must load within the caps or be refused, without crashing, and a refusal must leave
// the placeholder texture exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/ui/ImageLoader.h"
#include "platform/ui/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const dl::ImageLimits limits{std::size_t{4} << 20, 2048, 2048};
  auto tex = dl::Texture::Create(4, 4, {0.2f, 0.2f, 0.22f, 1.0f});
  const uint64_t version = tex->version();
  const dl::ImageLoadResult r = dl::LoadImageInto(*tex, std::span<const uint8_t>(data, size), limits);
  if (r.ok()) {
    if (tex->width() != r.width || tex->height() != r.height || r.width <= 0 || r.height <= 0 ||
        r.width > limits.maxWidth || r.height > limits.maxHeight ||
        tex->pixels().size() != static_cast<size_t>(r.width) * r.height * 4)
      std::abort();
  } else if (tex->version() != version || tex->width() != 4 || tex->height() != 4 ||
             tex->GetPixel(0, 0).a != 255) {
    std::abort();
  }
  return 0;
}

#include "platform/ui/ImageLoader.h"

#include <stb_image.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/ui/Texture.h"

namespace dl {
namespace {

bool HasPngSignature(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return b.size() >= 8 && std::equal(kSig, kSig + 8, b.begin());
}

bool HasJpegSignature(std::span<const std::uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

}  // namespace

const char* ImageLoadErrorText(ImageLoadError error) {
  switch (error) {
    case ImageLoadError::kNone:
      return "ok";
    case ImageLoadError::kEmpty:
      return "no image data";
    case ImageLoadError::kTooManyBytes:
      return "image data over the byte limit";
    case ImageLoadError::kNotAnImage:
      return "not a PNG or JPEG image";
    case ImageLoadError::kTooLarge:
      return "image dimensions over the limit";
    case ImageLoadError::kDecodeFailed:
      return "image data could not be decoded";
  }
  return "unknown image error";
}

ImageLoadResult InspectImage(std::span<const std::uint8_t> encoded, const ImageLimits& limits) {
  ImageLoadResult r;
  if (encoded.empty()) {
    r.error = ImageLoadError::kEmpty;
    return r;
  }
  if (encoded.size() > limits.maxEncodedBytes ||
      encoded.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    r.error = ImageLoadError::kTooManyBytes;
    return r;
  }
  // stb also reads GIF, BMP, PSD, TGA, HDR, PIC and PNM; none of those is a campaign picture,
  // and each is more attack surface.
  if (!HasPngSignature(encoded) && !HasJpegSignature(encoded)) {
    r.error = ImageLoadError::kNotAnImage;
    return r;
  }
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &comp)) {
    r.error = ImageLoadError::kNotAnImage;
    return r;
  }
  r.width = w;
  r.height = h;
  if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) r.error = ImageLoadError::kTooLarge;
  return r;
}

ImageLoadResult LoadImageInto(Texture& texture, std::span<const std::uint8_t> encoded,
                              const ImageLimits& limits) {
  ImageLoadResult r = InspectImage(encoded, limits);
  if (!r.ok()) return r;
  int w = 0, h = 0, comp = 0;
  stbi_uc* data = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &comp, 4);
  // A decode whose size differs from the header it was checked against is not trusted either.
  if (!data || w != r.width || h != r.height) {
    if (data) stbi_image_free(data);
    r.error = ImageLoadError::kDecodeFailed;
    return r;
  }
  std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  texture.SetPixels(w, h, std::move(rgba));
  return r;
}

}  // namespace dl

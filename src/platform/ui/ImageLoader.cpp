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

// The decoder sizes its buffer from a chunk's declared length before it reads the chunk, so a
// small file announcing a huge chunk would make it reserve gigabytes. Every chunk up to IEND must
// fit, with its CRC, in the bytes that are really there.
bool PngChunksFit(std::span<const std::uint8_t> b) {
  std::size_t at = 8;
  while (b.size() - at >= 12) {
    const std::uint32_t length = (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
                                 (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
    if (length > b.size() - at - 12) return false;
    const bool iend = b[at + 4] == 'I' && b[at + 5] == 'E' && b[at + 6] == 'N' && b[at + 7] == 'D';
    if (iend) return true;
    at += 12 + static_cast<std::size_t>(length);
  }
  return false;  // ended without IEND, or inside a chunk's header
}

}  // namespace

const char* ImageLoadErrorText(ImageLoadError error) {
  switch (error) {
    case ImageLoadError::None:
      return "ok";
    case ImageLoadError::Empty:
      return "no image data";
    case ImageLoadError::TooManyBytes:
      return "image data over the byte limit";
    case ImageLoadError::NotAnImage:
      return "not a readable PNG or JPEG image";
    case ImageLoadError::TooLarge:
      return "image dimensions over the limit";
    case ImageLoadError::Corrupt:
      return "image data is corrupt";
    case ImageLoadError::DecodeFailed:
      return "image data could not be decoded";
  }
  return "unknown image error";
}

ImageLoadResult InspectImage(std::span<const std::uint8_t> encoded, const ImageLimits& limits) {
  ImageLoadResult r;
  if (encoded.empty()) {
    r.error = ImageLoadError::Empty;
    return r;
  }
  if (encoded.size() > limits.maxEncodedBytes ||
      encoded.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    r.error = ImageLoadError::TooManyBytes;
    return r;
  }
  // stb also reads GIF, BMP, PSD, TGA, HDR, PIC and PNM; none of those is a campaign picture,
  // and each is more attack surface.
  if (!HasPngSignature(encoded) && !HasJpegSignature(encoded)) {
    r.error = ImageLoadError::NotAnImage;
    return r;
  }
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &comp)) {
    r.error = ImageLoadError::NotAnImage;
    return r;
  }
  r.width = w;
  r.height = h;
  if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
    r.error = ImageLoadError::TooLarge;
  } else if (HasPngSignature(encoded) && !PngChunksFit(encoded)) {
    r.error = ImageLoadError::Corrupt;
  }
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
    r.error = ImageLoadError::DecodeFailed;
    return r;
  }
  std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  texture.SetPixels(w, h, std::move(rgba));
  return r;
}

}  // namespace dl

#include "platform/ui/ImageLoader.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/ui/ImageDecoders.h"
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

std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         std::uint32_t{b[at + 3]};
}

// The size a PNG claims: its first chunk must be a 13-byte IHDR. Read here rather than by the
// decoder, so the caps hold before any decoder sees the file.
bool PngHeaderSize(std::span<const std::uint8_t> b, std::uint32_t& w, std::uint32_t& h) {
  if (b.size() < 8 + 8 + 13 + 4 || BigEndian32(b, 8) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' ||
      b[15] != 'R')
    return false;
  w = BigEndian32(b, 16);
  h = BigEndian32(b, 20);
  return true;
}

// The size a JPEG claims, from its first frame header (SOFn), found by walking the segments
// before it. Read here for the same reason as the PNG's.
bool JpegFrameSize(std::span<const std::uint8_t> b, std::uint32_t& w, std::uint32_t& h) {
  std::size_t at = 2;
  while (at + 1 < b.size()) {
    if (b[at] != 0xFF) return false;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // segments without a length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA || at + 4 > b.size()) return false;  // no frame before the data
    const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 8 || at + 2 + 8 > b.size()) return false;
      h = (std::uint32_t{b[at + 5]} << 8) | b[at + 6];
      w = (std::uint32_t{b[at + 7]} << 8) | b[at + 8];
      return true;
    }
    if (length < 2) return false;
    at += 2 + length;
  }
  return false;
}

// A decoder may size its buffer from a chunk's declared length before it reads the chunk, so a
// small file announcing a huge chunk could make it reserve gigabytes. Every chunk up to IEND must
// fit, with its CRC, in the bytes that are really there.
bool PngChunksFit(std::span<const std::uint8_t> b) {
  std::size_t at = 8;
  while (b.size() - at >= 12) {
    const std::uint32_t length = BigEndian32(b, at);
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
  const bool png = HasPngSignature(encoded);
  if (!png && !HasJpegSignature(encoded)) {
    r.error = ImageLoadError::NotAnImage;
    return r;
  }
  std::uint32_t w = 0, h = 0;
  if (png) {
    if (!PngHeaderSize(encoded, w, h)) {
      r.error = ImageLoadError::NotAnImage;
      return r;
    }
  } else if (!JpegFrameSize(encoded, w, h)) {
    r.error = ImageLoadError::NotAnImage;
    return r;
  }
  const auto cap = [](std::uint32_t v) { return static_cast<int>(std::min<std::uint32_t>(v, 1u << 30)); };
  r.width = cap(w);
  r.height = cap(h);
  if (w == 0 || h == 0 || r.width > limits.maxWidth || r.height > limits.maxHeight) {
    r.error = ImageLoadError::TooLarge;
  } else if (png && !PngChunksFit(encoded)) {
    r.error = ImageLoadError::Corrupt;
  }
  return r;
}

ImageLoadResult LoadImageInto(Texture& texture, std::span<const std::uint8_t> encoded,
                              const ImageLimits& limits) {
  ImageLoadResult r = InspectImage(encoded, limits);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> rgba;
  // A decode whose size differs from the header it was checked against is not trusted either.
  const bool decoded = HasPngSignature(encoded) ? DecodePngRgba(encoded, r.width, r.height, rgba)
                                                : DecodeJpegRgba(encoded, r.width, r.height, rgba);
  if (!decoded) {
    r.error = ImageLoadError::DecodeFailed;
    return r;
  }
  texture.SetPixels(r.width, r.height, std::move(rgba));
  return r;
}

}  // namespace dl

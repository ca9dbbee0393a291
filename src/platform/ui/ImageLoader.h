#pragma once
// Decodes PNG or JPEG bytes that came from outside (a download, a file a served configuration
// names) into a Texture, under limits the caller sets, with libpng and libjpeg-turbo (see
// ImageDecoders). Nothing reaches a decoder unless the bytes are within the byte cap, start with a
// PNG or JPEG signature, carry a header whose dimensions are within the caps and, for a PNG, hold
// every chunk they announce. On any failure the texture is untouched.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace dl {

class Texture;

struct ImageLimits {
  std::size_t maxEncodedBytes = std::size_t{4} << 20;
  int maxWidth = 2048;
  int maxHeight = 2048;
};

enum class ImageLoadError {
  None,
  Empty,         // no bytes at all
  TooManyBytes,  // more than maxEncodedBytes
  NotAnImage,    // not a PNG or JPEG, or a header the decoder cannot read
  TooLarge,      // the header's width or height is over the caps
  Corrupt,       // a PNG chunk claims more bytes than the file holds
  DecodeFailed,  // the header was fine but the picture data was not (truncated, corrupt)
};

struct ImageLoadResult {
  ImageLoadError error = ImageLoadError::None;
  int width = 0;  // the decoded size (or, for kTooLarge, the size the header claims)
  int height = 0;
  bool ok() const { return error == ImageLoadError::None; }
};

const char* ImageLoadErrorText(ImageLoadError error);

// Header check only: what the bytes claim to be, without decoding a pixel.
ImageLoadResult InspectImage(std::span<const std::uint8_t> encoded, const ImageLimits& limits);

// Inspect, then decode into `texture` (which takes the picture's size) as RGBA8.
ImageLoadResult LoadImageInto(Texture& texture, std::span<const std::uint8_t> encoded,
                              const ImageLimits& limits);

}  // namespace dl

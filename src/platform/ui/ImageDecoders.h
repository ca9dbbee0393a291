#pragma once
// The decoders for pictures from outside: libpng for PNG and libjpeg-turbo for JPEG, both
// maintained for security and fuzzed upstream. Each reads from memory, reports every failure
// (a corrupt file, an unsupported variant, a library error) by its result and never aborts.
// ImageLoader's checks run first; these only decode.
#include <cstdint>
#include <span>
#include <vector>

namespace dl {

// Decode to RGBA8 into `out` (w * h * 4 bytes, row 0 at the top) when the picture is exactly
// width x height; false, with `out` cleared, otherwise.
bool DecodePngRgba(std::span<const std::uint8_t> bytes, int width, int height,
                   std::vector<std::uint8_t>& out);
bool DecodeJpegRgba(std::span<const std::uint8_t> bytes, int width, int height,
                    std::vector<std::uint8_t>& out);

}  // namespace dl

#pragma once
// Campaign pictures made in code for the cross-promotion tests: real PNGs and JPEGs, and the
// broken kinds a campaign server could send.
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace adtest {

using Bytes = std::vector<std::uint8_t>;

inline void AppendTo(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// A w x h RGB picture: red grows to the right, green downwards, blue constant.
inline std::vector<std::uint8_t> Pixels(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<std::uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / (h > 1 ? h - 1 : 1));
      p[2] = 90;
    }
  return px;
}

inline Bytes Png(int w, int h) {
  Bytes out;
  const auto px = Pixels(w, h);
  stbi_write_png_to_func(&AppendTo, &out, w, h, 3, px.data(), w * 3);
  return out;
}

inline Bytes Jpeg(int w, int h) {
  Bytes out;
  const auto px = Pixels(w, h);
  stbi_write_jpg_to_func(&AppendTo, &out, w, h, 3, px.data(), 90);
  return out;
}

// A valid PNG whose header then claims another size (the decoder does not check CRCs).
inline Bytes PngClaiming(uint32_t w, uint32_t h) {
  Bytes b = Png(8, 8);
  // Signature (8) + chunk length (4) + "IHDR" (4): width and height follow, big-endian.
  for (int i = 0; i < 4; ++i) {
    b[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
    b[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
  }
  return b;
}

// A valid PNG with an extra picture-data chunk, before the real one, that claims 1 GiB of the 100-odd
// bytes that follow it.
inline Bytes PngWithOversizedChunk() {
  Bytes b = Png(8, 8);
  const std::uint8_t chunk[] = {0x40, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T', 0, 0, 0, 0, 0, 0, 0};
  b.insert(b.begin() + 33, std::begin(chunk), std::end(chunk));  // after the signature and IHDR
  return b;
}

inline Bytes Truncated(Bytes b) {
  b.resize(b.size() / 2);
  return b;
}

inline Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

inline std::string AsString(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

}  // namespace adtest

// The loader for pictures from outside: the caller's caps hold before anything is decoded, and a
// refused picture leaves the texture as it was.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <vector>

#include "platform/ui/ImageLoader.h"
#include "platform/ui/Texture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Png(int w, int h) {
  Bytes out;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 200);
  stbi_write_png_to_func(
      [](void* ctx, void* data, int n) {
        auto* o = static_cast<Bytes*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
      },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

TEST(ImageLoader, CallersCapsHoldBeforeDecoding) {
  using E = dl::ImageLoadError;
  const dl::ImageLimits small{4096, 16, 8};
  struct Case {
    const char* name;
    Bytes bytes;
    dl::ImageLimits limits;
    E error;
  };
  const Bytes bmp = {'B', 'M',  0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0,
                     0,   0x28, 0,    0, 0, 1, 0, 0, 0, 1, 0,    0, 0};
  const Case cases[] = {
      {"at both caps", Png(16, 8), small, E::None},
      {"one column over", Png(17, 8), small, E::TooLarge},
      {"one row over", Png(16, 9), small, E::TooLarge},
      {"more bytes than allowed", Png(16, 8), {40, 16, 8}, E::TooManyBytes},
      {"nothing", {}, small, E::Empty},
      {"a bitmap, which the decoder would read", bmp, small, E::NotAnImage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tex = dl::Texture::Create(4, 4, {0, 1, 0, 1});
    const uint64_t version = tex->version();
    const dl::ImageLoadResult r = dl::LoadImageInto(*tex, c.bytes, c.limits);
    EXPECT_EQ(r.error, c.error) << dl::ImageLoadErrorText(r.error);
    EXPECT_EQ(dl::InspectImage(c.bytes, c.limits).error, c.error);
    if (c.error == E::None) {
      EXPECT_EQ(tex->width(), 16);
      EXPECT_EQ(tex->height(), 8);
      EXPECT_EQ(tex->GetPixel(15, 7).r, 200);
    } else {
      EXPECT_EQ(tex->version(), version);
      EXPECT_EQ(tex->width(), 4);
      EXPECT_EQ(tex->GetPixel(0, 0).g, 255);
    }
  }
}

}  // namespace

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
  // Every byte is 200, alpha included, so any pixel read back later has a known value.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 200);
  stbi_write_png_to_func(
      [](void* ctx, void* data, int n) {
        auto* o = static_cast<Bytes*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
      },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

// JPEG is lossy and has no alpha, so a test that reads these pixels must allow a small difference
// from 120.
Bytes Jpeg(int w, int h) {
  Bytes out;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3, 120);
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int n) {
        // The encoder hands over its output in many small pieces, so each call has to append and
        // not replace.
        auto* o = static_cast<Bytes*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
      },
      &out, w, h, 3, px.data(), 90);
  return out;
}

// A JPEG whose first Huffman table announces 320 codes where a table holds at most 256: a
// decoder that trusts the counts writes past its table.
Bytes JpegWithOversizedHuffmanTable() {
  Bytes b = Jpeg(8, 8);
  // Skips the two-byte start marker. From there each segment is a two-byte marker followed by a
  // length, which lets the loop step from one to the next until it meets FF C4.
  size_t at = 2;
  while (at + 4 < b.size() && !(b[at] == 0xFF && b[at + 1] == 0xC4)) at += 2 + ((b[at + 2] << 8) | b[at + 3]);
  // The length counts its own two bytes but not the marker, hence the extra 2 when the segment is
  // erased.
  const size_t length = (b[at + 2] << 8) | b[at + 3];
  // 0x0153 is 339, which matches the real size of the segment, so only the code counts inside it
  // are wrong.
  Bytes table = {0xFF, 0xC4, 0x01, 0x53, 0x00};  // length 2 + 1 + 16 + 320, DC table 0
  // One count for each code length from 1 to 16 bits: 16 times 20 makes the 320 codes.
  for (int i = 0; i < 16; ++i) table.push_back(20);
  // The values wrap round after 255, since a symbol is one byte.
  for (int i = 0; i < 320; ++i) table.push_back(static_cast<uint8_t>(i));
  b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 2 + length));
  b.insert(b.begin() + static_cast<long>(at), table.begin(), table.end());
  return b;
}

// A PNG whose picture-data chunk claims 1 GiB of the few bytes that follow it.
Bytes PngWithLyingChunk() {
  Bytes b = Png(8, 8);
  const uint8_t chunk[] = {0x40, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T', 0, 0, 0, 0, 0, 0, 0};
  // 33 is the 8-byte signature plus the 25-byte header chunk, so the false chunk comes right after
  // a valid header.
  b.insert(b.begin() + 33, std::begin(chunk), std::end(chunk));
  return b;
}

TEST(ImageLoader, CraftedPicturesAreRefusedCleanly) {
  using E = dl::ImageLoadError;
  // The limits are bytes, width and height. They are wide enough for these 8 x 8 pictures, so a
  // refusal comes from the content and not from a cap.
  const dl::ImageLimits limits{4096, 64, 64};
  Bytes cut = Jpeg(8, 8);
  // Takes 40 bytes off the tail, so the size can still be read from the header but the picture
  // data ends too soon.
  cut.resize(cut.size() - 40);
  const struct {
    const char* name;
    Bytes bytes;
    E error;
  } cases[] = {
      {"a JPEG with oversized Huffman tables", JpegWithOversizedHuffmanTable(), E::DecodeFailed},
      {"a PNG with a lying chunk length", PngWithLyingChunk(), E::Corrupt},
      {"a JPEG cut after its header", cut, E::DecodeFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tex = dl::Texture::Create(4, 4, {0, 1, 0, 1});
    // The version shows whether the texture was touched at all, even if a write had left the same
    // size.
    const uint64_t version = tex->version();
    EXPECT_EQ(dl::LoadImageInto(*tex, c.bytes, limits).error, c.error);
    EXPECT_EQ(tex->version(), version);
    EXPECT_EQ(tex->width(), 4);
  }
  // The untouched JPEG decodes, in colour and at its size.
  auto tex = dl::Texture::Create(4, 4, {0, 1, 0, 1});
  ASSERT_TRUE(dl::LoadImageInto(*tex, Jpeg(8, 8), limits).ok());
  EXPECT_EQ(tex->width(), 8);
  EXPECT_NEAR(tex->GetPixel(7, 7).r, 120, 3);
  // JPEG carries no alpha, so the loader must fill it in as opaque.
  EXPECT_EQ(tex->GetPixel(7, 7).a, 255);
}

TEST(ImageLoader, CallersCapsHoldBeforeDecoding) {
  using E = dl::ImageLoadError;
  // At most 4096 bytes, 16 wide and 8 high. A picture exactly at a cap is still accepted.
  const dl::ImageLimits small{4096, 16, 8};
  struct Case {
    const char* name;
    Bytes bytes;
    dl::ImageLimits limits;
    E error;
  };
  // Starts with the bitmap signature BM, and the loader must turn the format down although the
  // picture is well within the caps.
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
    // Inspecting without a texture must give the same verdict as loading, so a caller can ask
    // first.
    EXPECT_EQ(dl::InspectImage(c.bytes, c.limits).error, c.error);
    if (c.error == E::None) {
      EXPECT_EQ(tex->width(), 16);
      EXPECT_EQ(tex->height(), 8);
      // The last pixel of the last row shows that the whole picture was copied.
      EXPECT_EQ(tex->GetPixel(15, 7).r, 200);
    } else {
      EXPECT_EQ(tex->version(), version);
      EXPECT_EQ(tex->width(), 4);
      // The green that the texture was created with is still there.
      EXPECT_EQ(tex->GetPixel(0, 0).g, 255);
    }
  }
}

}  // namespace

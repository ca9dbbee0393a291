/*
 * Checks how a texture stores, changes and decodes its pixels, and how a sprite made from it gets
 * its defaults. Pictures are encoded to PNG in memory, so no image files are needed. The failure
 * cases damage chosen bytes of such a picture and expect an exact error with the texture left
 * untouched. The version number is the witness in both directions: it must grow on a change and
 * stay equal after a refused load.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstring>
#include <vector>

#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"

namespace dl {
namespace {

std::vector<uint8_t> Png(int w, int h, glm::u8vec4 colour) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) std::memcpy(&px[i], &colour, 4);
  px[0] = 9;  // mark the top-left pixel
  std::vector<uint8_t> out;
  // The callback has no captures so that it converts to a plain function pointer; the output
  // vector travels through the context argument instead. The last argument is the row length in
  // bytes.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

TEST(Texture, MadeInCodeAndEveryChangeBumpsTheVersion) {
  auto t = Texture::Create(4, 2, {1, 0, 0, 1});
  EXPECT_EQ(t->pixels().size(), 4u * 2 * 4);
  EXPECT_EQ(t->GetPixel(3, 1), glm::u8vec4(255, 0, 0, 255));
  auto v = t->version();
  t->SetPixel(0, 0, {1, 2, 3, 4});
  EXPECT_GT(t->version(), v);
  EXPECT_EQ(t->GetPixel(0, 0), glm::u8vec4(1, 2, 3, 4));
  v = t->version();
  t->Fill({0, 0, 1, 0.5f});
  EXPECT_GT(t->version(), v);
  // Half alpha is 127.5 of 255 and is expected to round up to 128.
  EXPECT_EQ(t->GetPixel(2, 1), glm::u8vec4(0, 0, 255, 128));
  EXPECT_NE(Texture::Create(1, 1)->id(), t->id());
}

TEST(Texture, LoadImageTakesThePicturesSize) {
  auto t = Texture::Create(4, 4);  // the 4 x 4 placeholder of a download
  // Unequal sides would expose a swapped width and height.
  const auto png = Png(20, 10, {10, 200, 30, 255});
  std::string error;
  ASSERT_TRUE(t->LoadImage(png, &error)) << error;
  EXPECT_EQ(t->width(), 20);
  EXPECT_EQ(t->height(), 10);
  EXPECT_EQ(t->GetPixel(0, 0).r, 9);  // row 0 is the top row
  EXPECT_EQ(t->GetPixel(19, 9), glm::u8vec4(10, 200, 30, 255));

  auto s = Sprite::FromTexture(t);
  EXPECT_EQ(s->rect().width, 20);
  EXPECT_EQ(s->rect().height, 10);
  EXPECT_EQ(s->pivot(), glm::vec2(0.5f));
  EXPECT_EQ(s->pixelsPerUnit(), 100.0f);
  // The sprite covers the whole texture, so its uv runs from 0 to 1 on both axes.
  EXPECT_EQ(s->uv(), glm::vec4(0, 0, 1, 1));
}

TEST(Texture, BadOrOversizedDataLeavesTheTextureAsItWas) {
  auto png = Png(8, 8, {1, 1, 1, 255});
  // The same file claiming 5000 x 5000 pixels in its header.
  auto huge = png;
  const uint8_t dims[8] = {0, 0, 0x13, 0x88, 0, 0, 0x13, 0x88};
  // In a PNG, an 8-byte signature and the header chunk's length and type come before the width at
  // byte 16 and the height at 20, both big-endian: 0x1388 is 5000.
  std::memcpy(&huge[16], dims, 8);
  // The header chunk ends at byte 33, so 40 bytes stop inside the next chunk's type, before any
  // pixel data.
  auto truncated = std::vector<uint8_t>(png.begin(), png.begin() + 40);
  // A chunk that claims a gigabyte: the decoder would reserve it before finding the file short.
  auto greedy = png;
  const uint8_t gigabyte[4] = {0x40, 0, 0, 0};
  std::memcpy(&greedy[33], gigabyte, 4);  // the length of the chunk after the 13-byte header

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // The last case is all zeros, yet the byte limit is the error expected, so the size has to be
  // checked before the format.
  const Case cases[] = {
      {"nothing", {}, "no image data"},
      {"text, not a picture", {'<', 'h', 't', 'm', 'l', '>'}, "not a readable PNG or JPEG image"},
      {"dimensions past the limit", huge, "image dimensions over the limit"},
      {"cut short", truncated, "image data is corrupt"},
      {"a chunk longer than the file", greedy, "image data is corrupt"},
      {"more bytes than allowed", std::vector<uint8_t>(Texture::kMaxEncodedBytes + 1, 0),
       "image data over the byte limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh green texture for each case keeps one failure from affecting the next.
    auto t = Texture::Create(4, 4, {0, 1, 0, 1});
    const auto version = t->version();
    std::string error;
    EXPECT_FALSE(t->LoadImage(c.bytes, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->version(), version);
    EXPECT_EQ(t->GetPixel(0, 0), glm::u8vec4(0, 255, 0, 255));
  }
}

}  // namespace
}  // namespace dl

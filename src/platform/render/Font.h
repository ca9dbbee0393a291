#pragma once
// TrueType fonts through stb_truetype. A font is rasterised into an atlas per pixel size, so
// text is baked at the size it is shown and stays crisp at any window size. CPU only: the
// UI renderer uploads atlases, and tests can measure text without GL.
//
// An atlas starts with Latin and the menus' symbols; other characters are baked on demand
// (Want), from the font itself or, where it has no glyph, from a fallback font of the machine
// (FontFallback.h). A character no installed font has is drawn as kPlaceholder, a box.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

struct Glyph {
  // Quad relative to the pen on the baseline, in pixels, y down.
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;  // atlas coordinates 0..1
  float advance;
};

// One pixel size of one font: coverage bitmap plus glyph table.
struct FontAtlas {
  int pixelSize = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;               // width*height, one byte per pixel
  float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
  std::map<uint32_t, Glyph> glyphs;
  uint64_t id = 0;  // unique per atlas, for GPU caches

  // The glyph, else the placeholder box, else the replacement character.
  const Glyph* Find(uint32_t codepoint) const;
  float lineHeight() const { return ascent - descent + lineGap; }
};

class Font {
 public:
  static constexpr uint32_t kPlaceholder = 0x25A1;  // WHITE SQUARE

  // Null when the file is missing or not a font.
  static std::unique_ptr<Font> Load(const std::string& path);

  // Makes the next atlases hold these characters too (text about to be laid out). Characters
  // already asked for cost a set lookup; new ones drop the cached atlases, to be baked again.
  void Want(const std::vector<uint32_t>& codepoints);
  // Whether the font file itself has a glyph for the character.
  bool Has(uint32_t codepoint) const;

  // Sizes are rounded to whole pixels and clamped to 4..200; cached per size.
  const FontAtlas& Atlas(float pixelSize);
  float Kerning(float pixelSize, uint32_t a, uint32_t b) const;
  const std::string& path() const { return path_; }

  ~Font();

 private:
  Font() = default;
  std::unique_ptr<FontAtlas> Bake(int pixelSize) const;

  std::string path_;
  std::vector<uint8_t> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
  // Asked for beyond the first set: drawn from this font, or from a fallback font (by file).
  std::vector<int> extra_;
  std::map<std::string, std::vector<int>> fallback_;
  std::map<uint32_t, bool> asked_;
};

// The game's two faces (DejaVu Sans and DejaVu Sans Bold), loaded on first use.
class Fonts {
 public:
  static Font* Regular();
  static Font* Bold();
};

// Decodes UTF-8; malformed bytes become U+FFFD so a bad string still shows something.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace dl

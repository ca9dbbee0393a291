/*
 * Loads TrueType files with stb_truetype, packs their glyphs into one coverage bitmap per pixel
 * size, and decodes UTF-8 into the codepoints those glyphs are keyed by. Text about to be laid out
 * goes through Want first, which finds a face for each new character; Atlas then bakes the size or
 * returns the cached one. A bake mixes the font's own glyphs with those of fallback faces, which
 * stay loaded in a function-level table. An atlas reference lasts until that font's cache is
 * cleared, by Want or by Atlas itself.
 */
#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"
#include "platform/render/FontFallback.h"

namespace dl {

// Keeps the stb type out of the header. The fontinfo points into data_, so that buffer must not
// change while the font is in use.
struct Font::Info {
  stbtt_fontinfo info;
};

namespace {

// Starts at 1, leaving 0 for an atlas that was never baked. A size baked again gets a new id, so a
// cache keyed by id cannot mistake it for the old bitmap.
std::atomic<uint64_t> gNextAtlasId{1};

// Latin text, the symbols the menus use, and the replacement character.
std::vector<int> Codepoints() {
  std::vector<int> cps;
  for (int c = 32; c < 127; ++c) cps.push_back(c);
  for (int c = 160; c < 384; ++c) cps.push_back(c);
  for (int c : {0x2013,
                0x2014,
                0x2018,
                0x2019,
                0x201C,
                0x201D,
                0x2022,
                0x2026,
                0x20AC,
                0x2190,
                0x2191,
                0x2192,
                0x2193,
                0x2605,
                0x2713,
                0x25B6,
                0x23F8,
                0x2715,
                static_cast<int>(Font::kPlaceholder),
                0xFFFD})
    cps.push_back(c);
  return cps;
}

// The faces fallback glyphs come from, loaded once each.
Font* FallbackFace(const std::string& file) {
  // A file that fails to load is stored as null, so it is not read again for the next character
  // that maps to it.
  static std::map<std::string, std::unique_ptr<Font>> faces;
  auto it = faces.find(file);
  if (it != faces.end()) return it->second.get();
  return (faces[file] = Font::Load(file)).get();
}

}  // namespace

// The pointer aims into the glyph map and lives as long as the atlas. Null means the atlas holds
// neither the character nor the two fallbacks for it.
const Glyph* FontAtlas::Find(uint32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find(Font::kPlaceholder);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find(0xFFFD);
  return it != glyphs.end() ? &it->second : nullptr;
}

// Defined here, where Info is complete, because unique_ptr needs the whole type to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::unique_ptr<Font> f(new Font());
  f->path_ = path;
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->info_ = std::make_unique<Info>();
  // The empty check comes first because stb reads the font header through a raw pointer without
  // knowing the buffer's length.
  if (f->data_.empty() ||
      !stbtt_InitFont(&f->info_->info, f->data_.data(), stbtt_GetFontOffsetForIndex(f->data_.data(), 0)))
    return nullptr;
  return f;
}

// Glyph index 0 is the TrueType slot for a missing glyph.
bool Font::Has(uint32_t codepoint) const {
  return stbtt_FindGlyphIndex(&info_->info, static_cast<int>(codepoint)) != 0;
}

void Font::Want(const std::vector<uint32_t>& codepoints) {
  static const std::vector<int> first = [] {
    std::vector<int> cps = Codepoints();
    std::sort(cps.begin(), cps.end());
    return cps;
  }();
  bool added = false;
  for (uint32_t cp : codepoints) {
    if (cp < 0x17F || asked_.count(cp)) continue;  // Latin is always there
    if (std::binary_search(first.begin(), first.end(), static_cast<int>(cp))) continue;
    // Marked before the search, so a character that no font covers is not searched for again.
    asked_[cp] = true;
    if (Has(cp)) {
      extra_.push_back(static_cast<int>(cp));
      added = true;
      continue;
    }
    const std::string file = FallbackFontFile(cp);
    Font* face = file.empty() ? nullptr : FallbackFace(file);
    if (!face || !face->Has(cp)) continue;  // no font has it: the placeholder shows
    fallback_[file].push_back(static_cast<int>(cp));
    added = true;
  }
  // The cached sizes lack the new glyphs. References from earlier Atlas calls dangle after this,
  // so fetch the atlas after Want, not before.
  if (added) atlases_.clear();
}

const FontAtlas& Font::Atlas(float pixelSize) {
  // 11.6 and 12.4 both become 12 and share an atlas; 300 becomes 200.
  const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 200);
  auto it = atlases_.find(px);
  if (it != atlases_.end()) return *it->second;
  // Window resizes can ask for many sizes; drop the cache instead of growing without bound.
  if (atlases_.size() >= 24) atlases_.clear();
  return *(atlases_[px] = Bake(px));
}

// Gathers the characters per face, estimates a bitmap side, packs with the side doubling until
// everything fits or it reaches 4096, then turns the packed boxes into quads relative to the pen.
std::unique_ptr<FontAtlas> Font::Bake(int px) const {
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = px;
  atlas->id = gNextAtlasId++;
  // One packing range per face: this font's characters, then each fallback font's.
  struct Source {
    const Font* face;
    std::vector<int> cps;
    std::vector<stbtt_packedchar> packed;
    stbtt_pack_range range{};
  };
  std::vector<Source> sources;
  sources.push_back({this, Codepoints(), {}, {}});
  sources.back().cps.insert(sources.back().cps.end(), extra_.begin(), extra_.end());
  for (const auto& [file, cps] : fallback_)
    if (const Font* face = FallbackFace(file)) sources.push_back({face, cps, {}, {}});
  // Small sizes get horizontal oversampling so subpixel pen positions stay even.
  const unsigned int over = px <= 40 ? 2 : 1;
  // Start at the first side the glyphs' boxes can fit in: a failed try renders most of them
  // before it runs out of room, which cost a big title font a third of its bake.
  double area = 0.0;
  for (Source& src : sources) {
    // The range holds raw pointers into cps and packed, so neither vector may be resized from here
    // until the quads have been read.
    src.packed.resize(src.cps.size());
    src.range.font_size = static_cast<float>(px);
    src.range.array_of_unicode_codepoints = src.cps.data();
    src.range.num_chars = static_cast<int>(src.cps.size());
    src.range.chardata_for_range = src.packed.data();
    // Font units differ between faces, so each needs its own scale to reach the same pixel height.
    const float glyphScale = stbtt_ScaleForPixelHeight(&src.face->info_->info, static_cast<float>(px));
    for (int cp : src.cps) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetCodepointBitmapBox(&src.face->info_->info, cp, glyphScale * over, glyphScale, &x0, &y0, &x1,
                                  &y1);
      area += static_cast<double>(x1 - x0 + over) * (y1 - y0 + 1);  // the packer's padding
    }
  }
  // An area of 100000 pixels is too much for 256 (65536) and starts at 512 (262144). Boxes never
  // pack perfectly, so the loop below may still have to double the side.
  int side = 256;
  while (side < 4096 && static_cast<double>(side) * side < area) side *= 2;
  for (;; side *= 2) {
    atlas->width = side;
    atlas->height = side;
    atlas->coverage.assign(static_cast<size_t>(side) * side, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas->coverage.data(), side, side, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&pc, over, 1);
    bool ok = true;
    // The pack call stands before "&& ok" so that it runs for each source even after an earlier
    // one failed.
    for (Source& src : sources)
      ok = stbtt_PackFontRanges(&pc, src.face->data_.data(), 0, &src.range, 1) && ok;
    stbtt_PackEnd(&pc);
    if (ok || side >= 4096) break;
  }
  // Line metrics come from this font alone, so a fallback glyph in the text does not change the
  // line height.
  const float scale = stbtt_ScaleForPixelHeight(&info_->info, static_cast<float>(px));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->info, &asc, &desc, &gap);
  atlas->ascent = asc * scale;
  atlas->descent = desc * scale;
  atlas->lineGap = gap * scale;
  for (const Source& src : sources)
    for (size_t i = 0; i < src.cps.size(); ++i) {
      // The pen starts at 0 and stb moves it past the glyph, so x ends up as the advance.
      float x = 0, y = 0;
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(src.packed.data(), atlas->width, atlas->height, static_cast<int>(i), &x, &y, &q, 0);
      atlas->glyphs[static_cast<uint32_t>(src.cps[i])] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x};
    }
  return atlas;
}

// stb answers in font units. The size is rounded and clamped as in Atlas, so the kerning matches
// the glyphs really drawn.
float Font::Kerning(float pixelSize, uint32_t a, uint32_t b) const {
  const int ka = stbtt_GetCodepointKernAdvance(&info_->info, static_cast<int>(a), static_cast<int>(b));
  if (!ka) return 0.0f;
  return ka * stbtt_ScaleForPixelHeight(&info_->info, std::clamp(std::round(pixelSize), 4.0f, 200.0f));
}

namespace {

// A missing file is remembered as null too, so the log gets one line per face and callers must
// expect a null font.
Font* LoadFace(const char* file) {
  const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + file;
  static std::map<std::string, std::unique_ptr<Font>> faces;
  auto it = faces.find(path);
  if (it != faces.end()) return it->second.get();
  auto f = Font::Load(path);
  if (!f) Log::Write("Font missing: " + path + " (text will not be drawn)");
  return (faces[path] = std::move(f)).get();
}

}  // namespace

Font* Fonts::Regular() {
  return LoadFace("DejaVuSans.ttf");
}
Font* Fonts::Bold() {
  return LoadFace("DejaVuSans-Bold.ttf");
}

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    int n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // n is the number of bytes that must follow the lead byte; for ASCII it is 0 and this test
    // cannot hold.
    if (i + n >= s.size()) {  // sequence cut off by the end of the string
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    for (int k = 1; k <= n; ++k) {
      const uint8_t d = static_cast<uint8_t>(s[i + k]);
      if ((d & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (d & 0x3F);
    }
    // Skips just the lead byte, so a good character after it survives: C3 41 gives U+FFFD and then
    // "A".
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

}  // namespace dl

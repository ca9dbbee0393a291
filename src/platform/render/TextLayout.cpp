/*
 * Turns a string into positioned glyph quads by breaking it into lines at one font size, then
 * aligning each line inside the box. Breaking and placing share one advance function, kerning
 * included, so line widths and glyph positions are measured the same way. When shrinking is on,
 * the size drops in steps and the lines are broken again until they fit or the minimum is reached.
 * Placement then uses the atlas and lines of the last size tried.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace dl {
namespace {

struct Line {
  size_t begin, end;  // codepoint range, trailing spaces excluded
  float width;
};

// A `next` of 0 marks the end of a run, so no kerning is added after the last glyph.
float Advance(Font& font, const FontAtlas& atlas, uint32_t cp, uint32_t next) {
  const Glyph* g = atlas.Find(cp);
  float a = g ? g->advance : 0.0f;
  if (next) a += font.Kerning(static_cast<float>(atlas.pixelSize), cp, next);
  return a;
}

float RunWidth(Font& font, const FontAtlas& atlas, const std::vector<uint32_t>& cps, size_t b, size_t e) {
  float w = 0;
  for (size_t i = b; i < e; ++i) w += Advance(font, atlas, cps[i], i + 1 < e ? cps[i + 1] : 0);
  return w;
}

std::vector<Line> BreakLines(Font& font, const FontAtlas& atlas, const std::vector<uint32_t>& cps, float maxW,
                             bool wrap) {
  std::vector<Line> lines;
  size_t start = 0;
  // The test is <= so that empty text still gives one empty line, and so does a newline at the
  // very end: "a\n" makes two lines.
  while (start <= cps.size()) {
    size_t hard = start;
    while (hard < cps.size() && cps[hard] != '\n') ++hard;
    // Lay [start, hard) out, breaking at spaces when it is too wide.
    size_t b = start;
    while (true) {
      size_t e = hard;
      // With 10-pixel glyphs and a 35-pixel box, "ab cd" passes the limit at 'c', goes back to the
      // space and gives "ab" and "cd". The first glyph is kept however wide it is, so each pass
      // moves forward.
      if (wrap && RunWidth(font, atlas, cps, b, hard) > maxW) {
        size_t lastBreak = b;
        float w = 0;
        size_t i = b;
        for (; i < hard; ++i) {
          w += Advance(font, atlas, cps[i], i + 1 < hard ? cps[i + 1] : 0);
          if (cps[i] == ' ') lastBreak = i;
          if (w > maxW && i > b) break;
        }
        // A word longer than the box is broken where it overflows.
        e = lastBreak > b ? lastBreak : std::max(i, b + 1);
      }
      size_t trimmed = e;
      while (trimmed > b && cps[trimmed - 1] == ' ') --trimmed;
      lines.push_back({b, trimmed, RunWidth(font, atlas, cps, b, trimmed)});
      // Spaces at a wrap are dropped, while those opening a paragraph stay and indent it.
      b = e;
      while (b < hard && cps[b] == ' ') ++b;
      if (b >= hard) break;
    }
    start = hard + 1;
  }
  return lines;
}

}  // namespace

TextLayoutResult LayoutText(Font& font, std::string_view text, const TextStyle& style, glm::vec2 box) {
  TextLayoutResult r;
  const std::vector<uint32_t> cps = DecodeUtf8(text);
  font.Want(cps);
  float px = std::max(style.pixelSize, 1.0f);
  std::vector<Line> lines;
  const FontAtlas* atlas = nullptr;
  for (;;) {
    atlas = &font.Atlas(px);
    lines = BreakLines(font, *atlas, cps, box.x, style.wrap);
    if (!style.shrinkToFit || px <= style.minPixelSize) break;
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    const float h = lines.size() * atlas->lineHeight() * style.lineSpacing;
    if (widest <= box.x + 0.5f && h <= box.y + 0.5f) break;
    // Rounding down makes each step at least a whole pixel from a whole size: 24, 22, 20, 18.
    px = std::max(style.minPixelSize, std::floor(px * 0.92f));
  }
  r.atlas = atlas;
  r.pixelSize = static_cast<float>(atlas->pixelSize);
  r.lines = static_cast<int>(lines.size());
  const float lineH = atlas->lineHeight() * style.lineSpacing;
  // The last line takes only its ascent+descent, not the gap below it.
  const float textH = lines.empty() ? 0.0f : (lines.size() - 1) * lineH + (atlas->ascent - atlas->descent);
  float y0 = 0;
  // Text taller than the box gives a negative y0 and sticks out above it.
  if (style.vAlign == TextVAlign::Middle) y0 = (box.y - textH) * 0.5f;
  if (style.vAlign == TextVAlign::Bottom) y0 = box.y - textH;
  float widest = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    widest = std::max(widest, l.width);
    float x = 0;
    if (style.hAlign == TextHAlign::Center) x = (box.x - l.width) * 0.5f;
    if (style.hAlign == TextHAlign::Right) x = box.x - l.width;
    // Whole pixels keep the baked glyphs sharp.
    x = std::round(x);
    const float baseline = std::round(y0 + li * lineH + atlas->ascent);
    for (size_t i = l.begin; i < l.end; ++i) {
      const uint32_t cp = cps[i];
      const Glyph* g = atlas->Find(cp);
      if (!g) continue;
      if (cp != ' ' && g->x1 > g->x0)
        r.glyphs.push_back(
            {{x + g->x0, baseline + g->y0}, {x + g->x1, baseline + g->y1}, {g->u0, g->v0}, {g->u1, g->v1}});
      x += Advance(font, *atlas, cp, i + 1 < l.end ? cps[i + 1] : 0);
    }
  }
  r.size = {widest, textH};
  return r;
}

}  // namespace dl

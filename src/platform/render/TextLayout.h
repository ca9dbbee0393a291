#pragma once
// Places the glyphs of a string in a box: word wrap, line breaks, nine-way alignment,
// and shrinking to fit. Output is in box pixels with y down; no GL involved.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Font.h"

namespace dl {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
  float pixelSize = 24.0f;
  TextHAlign hAlign = TextHAlign::Left;
  TextVAlign vAlign = TextVAlign::Top;
  bool wrap = true;          // break lines at spaces to fit the box width
  bool shrinkToFit = false;  // make the size smaller (down to minPixelSize) until the text fits
  float minPixelSize = 8.0f;
  float lineSpacing = 1.0f;
};

struct PlacedGlyph {
  glm::vec2 p0, p1;  // top-left and bottom-right in box pixels
  glm::vec2 uv0, uv1;
};

struct TextLayoutResult {
  const FontAtlas* atlas = nullptr;
  std::vector<PlacedGlyph> glyphs;
  glm::vec2 size{0.0f};  // extent of the laid-out lines
  float pixelSize = 0.0f;
  int lines = 0;
};

TextLayoutResult LayoutText(Font& font, std::string_view text, const TextStyle& style, glm::vec2 box);

}  // namespace dl

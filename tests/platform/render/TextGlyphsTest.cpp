// Names typed in other scripts: Greek and Cyrillic come from the game's own face, CJK from a
// fallback font of the machine when one is installed, and a character no font has shows as a
// box, every character keeping its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/FontFallback.h"
#include "platform/render/TextLayout.h"

namespace dl {
namespace {

// The atlas uv of each drawn glyph of `text`, in order.
std::vector<glm::vec2> Drawn(Font& font, const std::string& text, const FontAtlas** atlas) {
  TextStyle style;
  style.wrap = false;
  const TextLayoutResult r = LayoutText(font, text, style, {4000, 200});
  *atlas = r.atlas;
  std::vector<glm::vec2> uvs;
  for (const PlacedGlyph& g : r.glyphs) uvs.push_back(g.uv0);
  return uvs;
}

TEST(TextGlyphs, EachScriptIsDrawnFromAFontThatHasItOrAsABox) {
  Font* font = Fonts::Regular();
  if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
  const bool cjkFont = !FallbackFontFile(0x5C71).empty();  // 山
  struct Case {
    std::string text;
    bool realGlyphs;  // drawn as themselves, not as the box
  };
  for (const Case& c : std::vector<Case>{{"\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7", true},  // Ελένη
                                         {"\xD0\x96\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0", true},  // Жанна
                                         {"\xE5\xB1\xB1\xE7\x94\xB0", cjkFont},               // 山田
                                         {"\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBC", false}}) {  // two unassigned
    SCOPED_TRACE(c.text);
    const FontAtlas* atlas = nullptr;
    const std::vector<glm::vec2> uvs = Drawn(*font, c.text, &atlas);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(uvs.size(), DecodeUtf8(c.text).size()) << "every character keeps its place";
    const Glyph* box = atlas->Find(Font::kPlaceholder);
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->x1, box->x0) << "the box is visible";
    for (const glm::vec2& uv : uvs) EXPECT_EQ(uv == glm::vec2(box->u0, box->v0), !c.realGlyphs);
  }
}

}  // namespace
}  // namespace dl

#include "platform/render/PictureCells.h"

#include <gtest/gtest.h>

#include "GlTestEnv.h"
#include "platform/render/Painter2D.h"

namespace dl {
namespace {

// A clear 64 x 64 picture with opaque texels from `lo` to `hi` (inclusive).
std::shared_ptr<Texture> Spot(glm::ivec2 lo, glm::ivec2 hi) {
  auto tex = Texture::Create(64, 64, glm::vec4(1, 1, 1, 0));
  for (int y = lo.y; y <= hi.y; ++y)
    for (int x = lo.x; x <= hi.x; ++x) tex->SetPixel(x, y, {255, 0, 0, 255});
  return tex;
}

bool InParts(const std::vector<glm::vec4>& parts, glm::vec2 st) {
  for (const glm::vec4& r : parts)
    if (st.x >= r.x && st.x <= r.z && st.y >= r.y && st.y <= r.w) return true;
  return false;
}

float Area(const std::vector<glm::vec4>& parts) {
  float a = 0.0f;
  for (const glm::vec4& r : parts) a += (r.z - r.x) * (r.w - r.y);
  return a;
}

// The parts hold every point whose look-up can read a shown texel, and little else.
TEST(PictureCells, PartsHoldWhatCanShow) {
  struct Case {
    const char* name;
    std::array<glm::vec2, 4> uv;  // bottom-left, top-left, top-right, bottom-right
    float reach;
  };
  const Case cases[] = {
      {"whole picture", {{{0, 1}, {0, 0}, {1, 0}, {1, 1}}}, 0.0f},
      {"mirrored", {{{1, 1}, {1, 0}, {0, 0}, {0, 1}}}, 0.0f},
      {"minified, mip reach", {{{0, 1}, {0, 0}, {1, 0}, {1, 1}}}, 6.0f},
      {"a part of it", {{{0.25f, 0.75f}, {0.25f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.75f}}}, 0.0f},
  };
  const auto tex = Spot({40, 8}, {47, 15});
  PictureCells cells;
  std::vector<glm::vec4> parts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cells.Parts(*tex, c.uv, c.reach, &parts);
    ASSERT_FALSE(parts.empty());
    EXPECT_LT(Area(parts), 0.25f);
    for (int j = 0; j <= 256; ++j)
      for (int i = 0; i <= 256; ++i) {
        const glm::vec2 st(i / 256.0f, j / 256.0f);
        const glm::vec2 uv = c.uv[1] + (c.uv[2] - c.uv[1]) * st.x + (c.uv[0] - c.uv[1]) * st.y;
        // The texels a linear look-up there reads, widened by the reach.
        const glm::vec2 texel = uv * 64.0f - 0.5f;
        const bool reads = texel.x + 1.0f + c.reach >= 40.0f && texel.x - c.reach <= 47.0f &&
                           texel.y + 1.0f + c.reach >= 8.0f && texel.y - c.reach <= 15.0f;
        if (reads) {
          ASSERT_TRUE(InParts(parts, st)) << st.x << "," << st.y;
        }
      }
  }
}

TEST(PictureCells, WholeWhenNothingIsClearAndAfterAChange) {
  const auto tex = Spot({0, 0}, {63, 63});
  PictureCells cells;
  std::vector<glm::vec4> parts;
  const std::array<glm::vec2, 4> uv{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}};
  cells.Parts(*tex, uv, 0.0f, &parts);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], glm::vec4(0, 0, 1, 1));
  // Cleared but for a corner: the cached table follows the picture's version.
  tex->Fill({1, 1, 1, 0});
  tex->SetPixel(0, 0, {255, 255, 255, 255});
  cells.Parts(*tex, uv, 0.0f, &parts);
  EXPECT_LT(Area(parts), 0.02f);
  EXPECT_TRUE(InParts(parts, {0.0f, 0.0f}));
}

// A picture quad cut into cells gives the pixels of the same quad drawn whole (as a fan, which
// is never cut): magnified, minified and turned, over a patterned background.
TEST(PictureCells, QuadsCutIntoCellsDrawTheSamePixels) {
  DL_REQUIRE_GL();
  Painter2D painter;
  std::string err;
  ASSERT_TRUE(painter.Init(&err)) << err;
  Framebuffer target;
  ASSERT_TRUE(target.Ensure(400, 300));
  const auto big = Spot({40, 8}, {47, 15});
  auto fine = Texture::Create(1024, 1024, glm::vec4(1, 1, 1, 0));
  for (int y = 300; y < 420; ++y)
    for (int x = 600; x < 640; ++x) fine->SetPixel(x, y, {20, 200, 90, 200});
  auto draw = [&](const std::shared_ptr<Texture>& tex, const std::array<glm::vec2, 4>& p, bool whole) {
    target.Bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    painter.Begin({400, 300});
    for (int i = 0; i < 8; ++i)
      painter.Rect({i * 50.0f, 0}, {i * 50.0f + 25, 300}, {0.2f + 0.1f * i, 0.5f, 0.8f - 0.1f * i, 1});
    const std::array<glm::vec2, 4> uv{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}};
    if (whole) {
      const std::vector<glm::vec2> pts(p.begin(), p.end()), uvs(uv.begin(), uv.end());
      painter.Fan(pts, &uvs, tex, {1, 1, 1, 0.9f});
    } else {
      painter.Quad(p, uv, tex, {1, 1, 1, 0.9f});
    }
    painter.End();
    return target.ReadPixels();
  };
  const glm::vec2 c(200, 150), a(130, 40), b(-40, 110);  // a turned parallelogram
  const std::array<glm::vec2, 4> turned{c - a + b, c - a - b, c + a - b, c + a + b};
  const std::array<glm::vec2, 4> square{{{40, 280}, {40, 20}, {300, 20}, {300, 280}}};
  for (const auto& [tex, p] : {std::pair{big, square}, std::pair{big, turned}, std::pair{fine, square}}) {
    const PixelImage cut = draw(tex, p, false), whole = draw(tex, p, true);
    int differ = 0, worst = 0, shown = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) {
        const glm::ivec4 d = glm::abs(testing::PixelAt(cut, x, y) - testing::PixelAt(whole, x, y));
        const int m = std::max(std::max(d.r, d.g), std::max(d.b, d.a));
        differ += m > 0;
        worst = std::max(worst, m);
        const glm::ivec4 w = testing::PixelAt(whole, x, y);
        shown += w.r > 235 || w.g > 160;
      }
    EXPECT_LE(worst, 1);
    EXPECT_LT(differ, 40);
    EXPECT_GT(shown, 50);  // the spot is on screen
  }
}

}  // namespace
}  // namespace dl

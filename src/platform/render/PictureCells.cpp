/*
 * Finds the parts of a textured quad that can show a texel with non-zero alpha. Worth tells
 * whether a quad suits the cutting; Parts relies on that and does not check it again. Parts gets a
 * table of running texel counts, cached by texture id and rebuilt when the version changes, and
 * asks it about each cell of a 16 x 16 grid in constant time. Neighbouring shown cells in a row
 * are then joined.
 */
#include "platform/render/PictureCells.h"

#include <algorithm>
#include <cmath>

namespace dl {

// A parallelogram's diagonals share a midpoint, so the sums of opposite corners must match. The
// cross product is the area in pixels: 160 x 100 is 16000 and falls short of 16384.
bool PictureCells::Worth(const std::array<glm::vec2, 4>& p, const std::array<glm::vec2, 4>& uv) {
  constexpr float kMinPixels = 128.0f * 128.0f;
  const glm::vec2 a = p[2] - p[1], b = p[0] - p[1];
  return glm::length(p[0] + p[2] - p[1] - p[3]) < 0.01f &&
         glm::length(uv[0] + uv[2] - uv[1] - uv[3]) < 1e-6f && std::abs(a.x * b.y - a.y * b.x) >= kMinPixels;
}

const PictureCells::Table& PictureCells::TableOf(const Texture& tex) {
  auto found = tables_.find(tex.id());
  if (found != tables_.end() && found->second.version == tex.version()) return found->second;
  // Clears only when a new id needs room, so refreshing a known texture keeps the other tables.
  // Clearing also ends references returned earlier.
  if (found == tables_.end() && tables_.size() >= kMaxTables) tables_.clear();
  Table& t = tables_[tex.id()];
  t.version = tex.version();
  t.width = tex.width();
  t.height = tex.height();
  const size_t stride = static_cast<size_t>(t.width) + 1;
  t.sums.assign(stride * (static_cast<size_t>(t.height) + 1), 0u);
  const std::vector<uint8_t>& px = tex.pixels();
  for (int y = 0; y < t.height; ++y) {
    uint32_t row = 0;
    for (int x = 0; x < t.width; ++x) {
      row += px[(static_cast<size_t>(y) * t.width + x) * 4 + 3] > 0 ? 1u : 0u;
      // The count above plus this row's count so far; the zero first row and column spare the
      // edges a special case.
      t.sums[(y + 1) * stride + x + 1] = t.sums[y * stride + x + 1] + row;
    }
  }
  return t;
}

bool PictureCells::AnyShown(const Table& t, int x0, int y0, int x1, int y1) {
  // Texels x0..x1, y0..y1 inclusive, clamped as the picture's edges are.
  x0 = std::clamp(x0, 0, t.width - 1);
  x1 = std::clamp(x1, 0, t.width - 1);
  y0 = std::clamp(y0, 0, t.height - 1);
  y1 = std::clamp(y1, 0, t.height - 1);
  const size_t stride = static_cast<size_t>(t.width) + 1;
  // Unsigned wrap-around in the middle is harmless: 5 - 3 - 3 + 2 still ends at 1.
  const uint32_t n = t.sums[(y1 + 1) * stride + x1 + 1] - t.sums[y0 * stride + x1 + 1] -
                     t.sums[(y1 + 1) * stride + x0] + t.sums[y0 * stride + x0];
  return n > 0;
}

void PictureCells::Parts(const Texture& tex, const std::array<glm::vec2, 4>& uv, float reach,
                         std::vector<glm::vec4>* out) {
  out->clear();
  // Without a full set of pixels nothing can be ruled out, so the whole square is kept.
  if (tex.width() <= 0 || tex.height() <= 0 ||
      tex.pixels().size() < static_cast<size_t>(tex.width()) * tex.height() * 4) {
    out->push_back({0, 0, 1, 1});
    return;
  }
  const Table& t = TableOf(tex);
  const glm::vec2 size(t.width, t.height);
  // uv over the square: the top-left corner, plus s along the top edge and t down the left one.
  const glm::vec2 origin = uv[1], along = uv[2] - uv[1], down = uv[0] - uv[1];
  bool anyClear = false;
  std::array<bool, kCells * kCells> shown{};
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      const float s0 = static_cast<float>(i) / kCells, s1 = static_cast<float>(i + 1) / kCells;
      const float t0 = static_cast<float>(j) / kCells, t1 = static_cast<float>(j + 1) / kCells;
      glm::vec2 lo(1e30f), hi(-1e30f);
      for (const glm::vec2 st :
           {glm::vec2(s0, t0), glm::vec2(s1, t0), glm::vec2(s0, t1), glm::vec2(s1, t1)}) {
        // Subtracting 0.5 puts texel centres on whole numbers. For a 256-texel width shown once,
        // cell 1 spans 15.5 to 31.5, and with reach 0 texels 15 to 32 are tested. Taking all four
        // corners covers turned or mirrored uvs.
        const glm::vec2 texel = (origin + along * st.x + down * st.y) * size - 0.5f;
        lo = glm::min(lo, texel);
        hi = glm::max(hi, texel);
      }
      // A linear look-up at a point reads the texels on either side of it.
      const glm::ivec2 a(glm::floor(lo - reach)), b(glm::floor(hi + reach) + 1.0f);
      const bool any = AnyShown(t, a.x, a.y, b.x, b.y);
      shown[static_cast<size_t>(j * kCells + i)] = any;
      anyClear = anyClear || !any;
    }
  if (!anyClear) {
    out->push_back({0, 0, 1, 1});
    return;
  }
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells;) {
      if (!shown[static_cast<size_t>(j * kCells + i)]) {
        ++i;
        continue;
      }
      int end = i + 1;
      while (end < kCells && shown[static_cast<size_t>(j * kCells + end)]) ++end;
      // Cells 2 to 4 of row 0 give (0.125, 0, 0.3125, 0.0625). If no cell is shown, the list stays
      // empty.
      out->push_back({static_cast<float>(i) / kCells, static_cast<float>(j) / kCells,
                      static_cast<float>(end) / kCells, static_cast<float>(j + 1) / kCells});
      i = end;
    }
}

}  // namespace dl

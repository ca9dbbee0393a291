#pragma once
// Which parts of a picture's quad can show anything. The HUD blends some pictures that are
// mostly clear over wide parts of the screen (a damage vignette with a clear middle over all of
// it, a hit arrow on a 320-pixel square), and software GL pays for every pixel of a quad; cut
// into cells, the quad leaves out those whose texels (with the filter's reach) all have alpha 0,
// which would have left their pixels as they were. CPU only.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Texture.h"

namespace dl {

class PictureCells {
 public:
  // Cells along each side of a quad.
  static constexpr int kCells = 16;

  // Whether a quad (corners bottom-left, top-left, top-right, bottom-right) is a parallelogram
  // on screen and in its picture (then its texture coordinates are affine over it, and any part
  // of it can be drawn alone) and large enough to be worth cutting into cells.
  static bool Worth(const std::array<glm::vec2, 4>& p, const std::array<glm::vec2, 4>& uv);

  // The parts (rectangles s0, t0, s1, t1 of the quad's 0..1 square, s from its left edge and t
  // from its top) of a parallelogram quad showing `tex` at `uv` (corners bottom-left, top-left,
  // top-right, bottom-right; v from the top) that may show a texel, each filtered look-up
  // reaching `reach` texels around its point. Runs of cells along a row come as one part; a
  // picture with no clear cell gives the whole square.
  void Parts(const Texture& tex, const std::array<glm::vec2, 4>& uv, float reach,
             std::vector<glm::vec4>* out);

 private:
  // Counts of texels with alpha above 0 in the rectangle from (0, 0) to each texel, inclusive.
  struct Table {
    uint64_t version = 0;
    int width = 0, height = 0;
    std::vector<uint32_t> sums;  // (width + 1) x (height + 1), a zero row and column first
  };
  const Table& TableOf(const Texture& tex);
  static bool AnyShown(const Table& t, int x0, int y0, int x1, int y1);

  // By texture id; forgotten all at once when it holds more than kMaxTables.
  static constexpr size_t kMaxTables = 64;
  std::unordered_map<uint64_t, Table> tables_;
};

}  // namespace dl

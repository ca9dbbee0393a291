#pragma once
// The game's icon, drawn in code at any size: a clock face in a gun sight on a dark red tile.
// The window shows it, and the build writes it as PNGs in the desktop icon theme's sizes.
#include <cstdint>
#include <vector>

namespace scenes {

// size x size RGBA pixels, top row first.
std::vector<std::uint8_t> DrawGameIcon(int size);

}  // namespace scenes

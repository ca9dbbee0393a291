// Build step: writes the game's icon as OUT/hicolor/NxN/apps/NAME.png in the desktop icon
// theme's sizes. Usage: deadline_make_icons OUT NAME
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "scenes/GameIcon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT NAME\n", argv[0]);
    return 2;
  }
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "hicolor" / dim / "apps";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / (std::string(argv[2]) + ".png")).string();
    const auto pixels = scenes::DrawGameIcon(size);
    if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}

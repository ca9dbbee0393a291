// Build step: writes the game's icon as OUT/hicolor/NxN/apps/NAME.png in the desktop icon
// theme's sizes, or the bundled campaign picture as one PNG.
// Usage: deadline_make_icons OUT NAME
//        deadline_make_icons --campaign FILE.png
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "scenes/CampaignPicture.h"
#include "scenes/GameIcon.h"

namespace {

// The result is main's exit status: 0 once the picture is written, 1 if the write fails.
int WriteCampaignPicture(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // A bare file name such as campaign.png has an empty parent path, so there is no folder to
  // create.
  if (!folder.empty()) std::filesystem::create_directories(folder);
  const auto pixels = scenes::DrawCampaignPicture();
  if (!stbi_write_png(file.c_str(), scenes::kCampaignPictureWidth, scenes::kCampaignPictureHeight, 3,
                      pixels.data(), scenes::kCampaignPictureWidth * 3)) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // This must be tested first: the icon form also has argc 3, so "--campaign" would otherwise be
  // taken as OUT.
  if (argc == 3 && !std::strcmp(argv[1], "--campaign")) return WriteCampaignPicture(argv[2]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT NAME | --campaign FILE.png\n", argv[0]);
    return 2;
  }
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "hicolor" / dim / "apps";
    std::filesystem::create_directories(dir);
    // With OUT "build" and NAME "deadline", size 48 gives build/hicolor/48x48/apps/deadline.png.
    const std::string file = (dir / (std::string(argv[2]) + ".png")).string();
    const auto pixels = scenes::DrawGameIcon(size);
    // Four bytes per pixel with no row padding, so the 48 icon has a 192-byte stride. A failure
    // ends the run, leaving the smaller sizes already written.
    if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}

#pragma once
// Where the game's content files (data/: levels, prices, settings, sounds) are read from.
#include <filesystem>
#include <string_view>

namespace dl {

// $<prefix>_CONTENT_DIR when set (an installed game; the prefix is the program's, see Program.h),
// else the source tree's data folder.
std::filesystem::path ContentDir();
std::filesystem::path ContentPath(std::string_view relative);

}  // namespace dl

#pragma once
// Where the game's content files (data/: levels, prices, settings, sounds) are read from.
#include <filesystem>
#include <string_view>

namespace dl {

// $DEADLINE_CONTENT_DIR when set (an installed game), else the source tree's data folder.
std::filesystem::path ContentDir();
std::filesystem::path ContentPath(std::string_view relative);

}  // namespace dl

#pragma once
// Where the game's content files (data/: levels, prices, settings, sounds) are read from.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

// The folder chosen by FindContentDir, else $<prefix>_CONTENT_DIR when set (the prefix is the
// program's, see Program.h), else the build tree's content folder (BuildTreeContent), else "data".
std::filesystem::path ContentDir();
// A file of the content: in ContentDir(), or for a program of the build tree in the folder the
// build writes its generated content to when ContentDir() lacks it.
std::filesystem::path ContentPath(std::string_view relative);

// The build tree names its content folders in a file beside its programs (dl-build-content.txt
// in the program's folder or the one above: the source tree's data folder first, then the folder
// of generated content), so that no path of the build tree is compiled into a program that gets
// installed or copied elsewhere. Empty for any other program.
std::vector<std::filesystem::path> BuildTreeContent(const std::filesystem::path& executable);

// Picks the content folder for a program called `name` (the folder name under share/) run from
// `executable`, and keeps it for ContentDir. In order:
//   1. $<envVar> when set;
//   2. the source tree's data folder when the program is the build tree's own;
//   3. <executable's folder>/../share/<name> (an installed game, wherever its prefix is);
//   4. <dir>/<name> for each dir of $XDG_DATA_DIRS (default /usr/local/share:/usr/share);
//   5. "data" in the working folder.
// A folder counts when it holds `marker` (a file every content folder has). Returns the choice.
std::filesystem::path FindContentDir(const std::string& name, const std::string& envVar,
                                     const std::filesystem::path& executable, std::string_view marker);

// The running program's own file (/proc/self/exe), or empty.
std::filesystem::path ExecutablePath();

}  // namespace dl

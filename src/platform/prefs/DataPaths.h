#pragma once
// Where the game keeps its files on a Linux desktop.
//   progress (stored preferences): $DEADLINE_DATA_DIR, else $XDG_DATA_HOME/deadline,
//                                  else ~/.local/share/deadline
//   desktop settings:              $DEADLINE_CONFIG_DIR, else $DEADLINE_DATA_DIR, else
//                                  $XDG_CONFIG_HOME/deadline, else ~/.config/deadline
// DEADLINE_DATA_DIR moves both, so a test run given one folder never touches the player's files.
#include <filesystem>
#include <string>

namespace dl {

class DataPaths {
 public:
  static std::filesystem::path DataDir();
  static std::filesystem::path ConfigDir();

  // What the app's --data-dir DIR option calls; sets DEADLINE_DATA_DIR for this process.
  static void SetDataDir(const std::filesystem::path& dir);
};

}  // namespace dl

#pragma once
// Where the program keeps its files on a Linux desktop. With the program's data folder <folder>
// and environment prefix <P> (Program.h):
//   progress (stored preferences): $<P>_DATA_DIR, else $XDG_DATA_HOME/<folder>,
//                                  else ~/.local/share/<folder>
//   desktop settings:              $<P>_CONFIG_DIR, else $<P>_DATA_DIR, else
//                                  $XDG_CONFIG_HOME/<folder>, else ~/.config/<folder>
//   the log (<name>.log, Program.h):  $<P>_DATA_DIR, else $XDG_STATE_HOME/<folder>,
//                                  else ~/.local/state/<folder>
// <P>_DATA_DIR moves all three, so a test run given one folder never touches the player's files.
#include <filesystem>
#include <string>

namespace dl {

class DataPaths {
 public:
  static std::filesystem::path DataDir();
  static std::filesystem::path ConfigDir();
  // The folder for what a run leaves behind for a bug report (its log, and files beside it).
  static std::filesystem::path StateDir();
  // StateDir()/<program name>.log
  static std::filesystem::path LogFile();

  // What the app's --data-dir DIR option calls; sets $<P>_DATA_DIR for this process.
  static void SetDataDir(const std::filesystem::path& dir);
};

}  // namespace dl

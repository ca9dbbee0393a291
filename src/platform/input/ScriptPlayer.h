#pragma once
// Plays a timed input script. The file holds one command a line:
//
//   # comments start with '#', on their own line or after a command's words
//   0.5   list
//   11.0  tap PlayButton
//   16    type NameInput Player One      <- text commands take the rest of the line verbatim
//   20    back
//   30    quit
//
// Times are seconds since the run started, on the engine's real clock: in headless runs it
// advances one fixed step a frame like the game clock, but it keeps going while the game is
// paused (time scale 0), so a script can press through pause and result panels. Times must
// not go backwards. A line runs in the first frame at or after its time, in file order.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/ScriptCommands.h"

namespace dl {

class ScriptPlayer {
 public:
  // On failure `error` reads "<source> line N: <what is wrong>" and the player stays empty.
  bool Parse(std::string_view text, std::string_view sourceName, const ScriptCommandRegistry& registry,
             std::string* error);
  // Runs the lines that are due.
  void Run(Engine& engine, InputSystem& input, const ScriptCommandRegistry& registry);

  bool finished() const { return next_ >= lines_.size(); }
  const std::vector<ScriptLine>& lines() const { return lines_; }

 private:
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  bool reportedEnd_ = false;
};

}  // namespace dl

#pragma once
// The commands a headless input script can use. The built-in ones (tap, back, fire, list, type,
// quit) are registered by the input system; other modules add theirs before the script loads,
// to one input system or, for a command every script may use, to the shared registry (the ad
// SDK adds "ad-close" there when it starts):
//
//   input.scriptCommands().Register("adclose", {0, false, "adclose", [](dl::ScriptCall& call) {
//     ...; return dl::ScriptStep::Done; }});
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

class Engine;
class InputSystem;

// One parsed line: `<seconds> <command> [args] [text]`.
struct ScriptLine {
  int number = 0;     // 1-based line in the file
  double time = 0.0;  // seconds since the run started
  std::string command;
  std::vector<std::string> args;
  std::string text;  // the rest of the line, verbatim, for commands that take text
};

struct ScriptCall {
  Engine& engine;
  InputSystem& input;
  const ScriptLine& line;
  // Writes "script line N: <message>" to the log.
  void Log(std::string_view message) const;
};

enum class ScriptStep {
  Done,
  // Not possible in this frame (a button already went down): try again next frame and hold
  // back the lines after it, so the order stays as written.
  RetryNextFrame,
};

struct ScriptCommand {
  int args = 0;            // words after the command
  bool takesText = false;  // then the rest of the line, spaces and '#' included
  std::string usage;       // shown in parse errors, e.g. "tap <ObjectName>"
  std::function<ScriptStep(ScriptCall&)> run;
};

class ScriptCommandRegistry {
 public:
  // `fallback` answers the names this registry does not hold; it must outlive this registry.
  explicit ScriptCommandRegistry(const ScriptCommandRegistry* fallback = nullptr) : fallback_(fallback) {}

  // A later registration of the same name replaces the earlier one.
  void Register(std::string name, ScriptCommand command);
  const ScriptCommand* Find(std::string_view name) const;
  // Sorted, the fallback's names included.
  std::vector<std::string> Names() const;

 private:
  const ScriptCommandRegistry* fallback_;
  std::map<std::string, ScriptCommand, std::less<>> commands_;
};

// Commands offered to every input system's scripts, whichever module adds them. Every input
// system falls back on it; its own registrations win.
ScriptCommandRegistry& SharedScriptCommands();

// tap, back, fire, list, type, quit.
void RegisterBuiltinScriptCommands(ScriptCommandRegistry& registry);

}  // namespace dl

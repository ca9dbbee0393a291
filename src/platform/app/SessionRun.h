#pragma once
// Recording a session (--record FILE, and the kept recordings of windowed sessions) and playing
// one back (--replay FILE [--replay-speed X]) around the app's run. The replay reads its file
// before the command line: the recorded options of the game come first, then the replay's own.
// It plays on a scratch data folder (or --data-dir), with the recorded stored files, and never
// reaches the network.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/replay/SessionFile.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/replay/SessionReplayer.h"

namespace dl {

struct DisplayOptions;

struct SessionOptions {
  std::string recordPath;
  std::string replayPath;
  double replaySpeed = 0.0;  // > 0: the replay plays in a window at this speed
};

// --record FILE, --replay FILE, --replay-speed X.
std::vector<AppFlag> SessionFlags(const std::shared_ptr<SessionOptions>& options);

// The options a recording keeps of a command line (the program's name left out): the game's own
// and the ad simulation's; not those a replay sets for itself (where files go, how long, how it
// is shown, the script, which the recording holds as text).
std::vector<std::string> RecordedArgs(const std::vector<std::string>& args);

// Where the game keeps its recordings of the last sessions: the --data-dir folder when one is
// given, else $XDG_STATE_HOME/<dataFolder>, else ~/.local/state/<dataFolder>.
std::filesystem::path SessionFolder(const std::string& dataDir);
// Shifts session-1.dlrec .. session-2.dlrec up one (the third goes) and returns the path for the
// new session-1.dlrec; the folder is made when missing. Empty on failure.
std::filesystem::path NextKeptSession(const std::filesystem::path& folder, int keep = 3);

// A replay's start, before the command line is read: reads `path` and checks it against this
// program and content. Returns a negative number to go on, or 2 after one line on stderr.
int LoadReplay(const std::string& path, const std::string& programVersion, const std::string& contentVersion,
               Session& out);

// The file's text, or none when it is absent (or larger than a recording keeps).
std::optional<std::string> ReadStoredFile(const std::filesystem::path& path);

// Gives the replay its scratch folder (unless `dataDir` names one), writes the recorded stored
// files and script there. Returns the folder to remove at the end ("" when the player's own),
// and sets `scriptPath` to the script written ("" without one).
std::filesystem::path PrepareReplayFolder(const Session& session, std::string& dataDir,
                                          std::string& scriptPath, std::string* error);

// Creates the systems a windowed run creates before its first frame, in its order, so that a
// windowed session and its replay without a window update them in the same order.
void CreateRunSystems(Engine& engine);

// Plays the replay in a window at `speed` times the recorded pace until the recording ends or
// the window is closed. Returns the exit code (1 when no window opens).
int RunReplayWindow(Engine& engine, const DisplayOptions& display, const AppConfig& config,
                    const SessionReplayer& replayer, double speed);

}  // namespace dl

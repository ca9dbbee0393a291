/*
 * Holds the steps around recording a session and playing it back. The flags' callbacks fill one
 * shared SessionOptions while the command line is read. For a recording, RecordedArgs strips the
 * arguments and NextKeptSession frees a file name. For a replay, LoadReplay must accept the file
 * before PrepareReplayFolder lays out its stored files and script, and that must happen before the
 * stores read their files, since it changes the data folder and the environment. RunReplayWindow
 * then paces the ticks against real time.
 */
#include "platform/app/SessionRun.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/app/WindowFocus.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Program.h"
#include "platform/prefs/DataPaths.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/render/GameDisplay.h"

namespace dl {
namespace {

const char* Name() {
  return Program().name.c_str();
}

// The program's options a replay sets for itself, and whether each takes a value.
struct Dropped {
  const char* name;
  bool takesValue;
};
// RecordedArgs relies on takesValue: a wrong one would leave a value behind as a stray word or
// swallow the next argument.
constexpr Dropped kDropped[] = {
    {"--record", true},  {"--replay", true}, {"--replay-speed", true}, {"--data-dir", true},
    {"--seconds", true}, {"--script", true}, {"--headless", false},    {"--trace", false},
};

bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushed before the check, as a full disk may show only when the buffer is written out. A file
  // that did not open gives false as well.
  return static_cast<bool>(out.flush());
}

// A steady clock, so setting the system time does not make a replay jump.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Each callback holds its own share of the options, so they live as long as the flags do.
std::vector<AppFlag> SessionFlags(const std::shared_ptr<SessionOptions>& options) {
  std::vector<AppFlag> flags;
  flags.push_back({"--record", true, "record the session (every input, download and step) into FILE",
                   [options](const std::string& v) {
                     options->recordPath = v;
                     return -1;
                   },
                   true, "FILE"});
  flags.push_back({"--replay", true,
                   "play a recorded session back without a window, then say whether it ended the same way",
                   [options](const std::string& v) {
                     options->replayPath = v;
                     return -1;
                   },
                   true, "FILE"});
  flags.push_back({"--replay-speed", true, "with --replay: play it in a window at X times the recorded pace",
                   [options](const std::string& v) {
                     char* end = nullptr;
                     const double x = std::strtod(v.c_str(), &end);
                     // The test for empty text is needed because strtod then stops at the
                     // terminator, as it does after a good number. Writing !(x > 0.0) refuses NaN
                     // too, which x <= 0.0 would let through.
                     if (v.empty() || *end != '\0' || !(x > 0.0) || x > 1000.0) {
                       std::fprintf(stderr,
                                    "%s: --replay-speed wants a number above 0 up to 1000, got '%s'\n",
                                    Name(), v.substr(0, 40).c_str());
                       return 2;
                     }
                     options->replaySpeed = x;
                     return -1;
                   },
                   true, "X"});
  return flags;
}

// With "--seconds" "5" "--level=3" "--script=a.txt" only "--level=3" is kept: the first match also
// skips the "5", and the last is matched by its prefix.
std::vector<std::string> RecordedArgs(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool drop = false;
    for (const Dropped& d : kDropped) {
      if (a == d.name) {
        drop = true;
        // If the value is missing at the end of the list, this just ends the loop.
        if (d.takesValue) ++i;
        break;
      }
      // The "=" is part of the prefix, so "--replay" does not match "--replay-speed=2".
      if (d.takesValue && a.rfind(std::string(d.name) + "=", 0) == 0) {
        drop = true;
        break;
      }
    }
    if (!drop) kept.push_back(a);
  }
  return kept;
}

std::filesystem::path SessionFolder(const std::string& dataDir) {
  if (!dataDir.empty()) return dataDir;
  return DataPaths::StateDir();  // beside the log
}

// With keep at 3, session-3 is removed, 2 becomes 3, 1 becomes 2, and the path of session-1 is
// returned for the new recording. Going from the oldest down keeps a rename from landing on a file
// still to be moved. An empty path means there is no folder to write to.
std::filesystem::path NextKeptSession(const std::filesystem::path& folder, int keep) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return {};
  auto nth = [&](int n) { return folder / ("session-" + std::to_string(n) + ".dlrec"); };
  fs::remove(nth(keep), ec);
  for (int n = keep - 1; n >= 1; --n)
    if (fs::exists(nth(n), ec)) fs::rename(nth(n), nth(n + 1), ec);
  return nth(1);
}

// Both versions must match exactly. Returns -1 to go on or 2 as the exit code; after a version
// mismatch `out` is already filled.
int LoadReplay(const std::string& path, const std::string& programVersion, const std::string& contentVersion,
               Session& out) {
  std::string error;
  if (!ReadSessionFile(path, out, &error)) {
    std::fprintf(stderr, "%s: cannot replay %s: %s\n", Name(), path.c_str(), error.c_str());
    return 2;
  }
  const SessionStart& s = out.start;
  if (s.programVersion != programVersion) {
    std::fprintf(stderr, "%s: cannot replay %s: it was recorded by version %s, this is version %s\n", Name(),
                 path.c_str(), s.programVersion.substr(0, 40).c_str(), programVersion.c_str());
    return 2;
  }
  if (s.contentVersion != contentVersion) {
    std::fprintf(stderr, "%s: cannot replay %s: it was recorded with content %s, this content is %s\n",
                 Name(), path.c_str(), s.contentVersion.substr(0, 40).c_str(), contentVersion.c_str());
    return 2;
  }
  return -1;
}

// An empty file gives an empty string, not nullopt, and PrepareReplayFolder keeps the two apart:
// it writes an empty file for one and removes the file for the other.
std::optional<std::string> ReadStoredFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > SessionLimits::kMaxStoredFile) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return text;
}

// Returns the scratch folder, or an empty path on failure. A data folder that is passed in is used
// as it is, and its prefs.json and settings.json are replaced or removed.
std::filesystem::path PrepareReplayFolder(const Session& session, std::string& dataDir,
                                          std::string& scriptPath, std::string* error) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / (Program().name + "-replay-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    if (error) *error = "cannot make a scratch folder in " + fs::temp_directory_path().string();
    return {};
  }
  const fs::path scratch = pattern;
  if (dataDir.empty()) dataDir = scratch.string();
  // Settings beside the progress, whatever $<P>_CONFIG_DIR says: never the player's own.
  ::setenv(Program().Env("CONFIG_DIR").c_str(), dataDir.c_str(), 1);
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  auto place = [&](const std::optional<std::string>& text, const char* name) {
    const fs::path p = fs::path(dataDir) / name;
    if (!text) {
      // A file that was absent when recording must be absent now, or the replay would start from a
      // different state.
      fs::remove(p, ec);
      return true;
    }
    return WriteText(p, *text);
  };
  if (!place(session.start.prefsFile, "prefs.json") || !place(session.start.settingsFile, "settings.json")) {
    if (error) *error = "cannot write the recorded stored files into " + dataDir;
    fs::remove_all(scratch, ec);
    return {};
  }
  // The recorded script, or none, replaces whatever path was passed in.
  scriptPath.clear();
  if (!session.start.script.empty()) {
    scriptPath = (scratch / "script.txt").string();
    WriteText(scriptPath, session.start.script);
  }
  return scratch;
}

void CreateRunSystems(Engine& engine) {
  engine.GetSystem<PrefsSystem>();
  engine.GetSystem<DeviceServices>();
  engine.GetSystem<WindowFocus>();
}

// Closing the window only leaves the loop: the engine is not asked to quit, and the result is
// still 0.
int RunReplayWindow(Engine& engine, const DisplayOptions& display, const AppConfig& config,
                    const SessionReplayer& replayer, double speed) {
  std::string error;
  auto window = GameDisplay::Open(display, config.title, false, &error);
  if (!window) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", Name(), error.c_str());
    return 1;
  }
  const double start = Now();
  bool closed = false;
  while (engine.running() && !closed) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) closed |= e.type == SDL_QUIT;
    // The recorded frames due by now at this speed, a bounded batch per picture.
    const double due = (Now() - start) * speed;
    // At speed 2, after 3 s of real time, frames are played until playedSeconds() passes 6. The
    // cap of 240 keeps the window drawn and its events read when the replay lags behind.
    for (int n = 0; n < 240 && engine.running() && replayer.playedSeconds() <= due; ++n) engine.Tick(0.0f);
    if (!engine.running()) break;
    window->Present(engine);
    // Sleeps only when ahead; after a capped batch the next one starts at once.
    if (replayer.playedSeconds() > due) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 0;
}

}  // namespace dl

#include "platform/app/App.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/ads/AdSdk.h"
#include "platform/ads/AdSimSettings.h"
#include "platform/app/CrashLog.h"
#include "platform/app/DesktopSettings.h"
#include "platform/app/HeadlessDemo.h"
#include "platform/app/HelpText.h"
#include "platform/app/QuitSignals.h"
#include "platform/app/SaveFailureNotice.h"
#include "platform/app/SessionRun.h"
#include "platform/app/WindowFocus.h"
#include "platform/app/WindowedRun.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioUtility.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/net/HttpRequest.h"
#include "platform/prefs/DataLock.h"
#include "platform/prefs/DataPaths.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/prefs/Settings.h"
#include "platform/render/AdInputCover.h"
#include "platform/render/DisplayOptions.h"
#include "platform/render/GameDisplay.h"
#include "platform/replay/ContentVersion.h"

namespace dl {
namespace {

const char* Name() {
  return Program().name.c_str();
}

// What an error line quotes of a bad value: short and printable, whatever was passed.
std::string Excerpt(const std::string& text) {
  constexpr size_t kMax = 40;
  std::string out;
  for (size_t i = 0; i < text.size() && i < kMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  if (text.size() > kMax) out += "...";
  return out;
}

bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && out >= 0.0 && out < 1e7;
}

}  // namespace

namespace {

// Whether a known option takes a value: 1 yes, 0 no, -1 not an option of this program.
int TakesValue(const std::string& name, const AppConfig& config) {
  for (const char* o :
       {"--seconds", "--script", "--data-dir", "--ad-sim", "--resolution", "--screenshot", "--at"})
    if (name == o) return 1;
  for (const char* o : {"--headless", "--trace", "--version", "--help", "--windowed", "--fullscreen"})
    if (name == o) return 0;
  for (const AppFlag& f : config.flags)
    if (f.name == name) return f.takesValue ? 1 : 0;
  return -1;
}

}  // namespace

std::vector<std::string> SplitOptionValues(int argc, const char* const* argv, const AppConfig& config) {
  std::vector<std::string> out;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (i > 0 && arg.rfind("--", 0) == 0 && eq != std::string::npos &&
        TakesValue(arg.substr(0, eq), config) == 1) {
      out.push_back(arg.substr(0, eq));
      out.push_back(arg.substr(eq + 1));
    } else {
      out.push_back(arg);
    }
  }
  return out;
}

int ParseAppOptions(int argc, const char* const* argv, const AppConfig& config, AppOptions& out,
                    std::FILE* stdoutFile, std::FILE* err) {
  // --help wins over everything else on the line, but shows the folders --data-dir chose.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg != "--help" && arg != "-h") continue;
    for (int j = 1; j + 1 < argc; ++j)
      if (std::string(argv[j]) == "--data-dir" && *argv[j + 1]) DataPaths::SetDataDir(argv[j + 1]);
    std::fputs(HelpText(config).c_str(), stdoutFile);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        std::fprintf(err, "%s: %s needs a value\n", Name(), arg.c_str());
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--version") {
      std::fprintf(stdoutFile, "%s %s\n", config.programName.c_str(), config.version.c_str());
      return 0;
    } else if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--trace") {
      out.trace = true;
    } else if (arg == "--seconds") {
      if (!value(v)) return 2;
      if (!ParseNumber(v, out.seconds)) {
        std::fprintf(err, "%s: --seconds wants a number of seconds, got '%s'\n", Name(), Excerpt(v).c_str());
        return 2;
      }
    } else if (arg == "--script") {
      if (!value(out.scriptPath)) return 2;
    } else if (arg == "--data-dir") {
      if (!value(out.dataDir)) return 2;
      // An empty value would quietly fall back to the player's own save folder.
      if (out.dataDir.empty()) {
        std::fprintf(err, "%s: --data-dir needs a folder, got an empty value\n", Name());
        return 2;
      }
    } else if (arg == "--ad-sim") {
      if (!value(v)) return 2;
      out.adSimOverrides.push_back(v);
    } else {
      bool known = false;
      for (const auto& f : config.flags) {
        if (f.name != arg) continue;
        known = true;
        if (f.takesValue && !value(v)) return 2;
        if (f.onSeen) {
          const int code = f.onSeen(f.takesValue ? v : std::string());
          if (code >= 0) return code;
        }
      }
      if (!known && arg.rfind("-", 0) != 0) {
        std::fprintf(err, "%s: unexpected argument '%s': options start with -- (try --help)\n", Name(),
                     Excerpt(arg).c_str());
        return 2;
      }
      const size_t eq = arg.find('=');
      if (!known && eq != std::string::npos && TakesValue(arg.substr(0, eq), config) == 0) {
        std::fprintf(err, "%s: %s takes no value\n", Name(), Excerpt(arg.substr(0, eq)).c_str());
        return 2;
      }
      if (!known) {
        std::fprintf(err, "%s: unknown option '%s' (try --help)\n", Name(), Excerpt(arg).c_str());
        return 2;
      }
    }
  }
  return -1;
}

namespace {

// Both stores open before the audio utility exists: it reads the sound flag and the volumes once.
// First the data folder is locked for the program's life; false when another copy holds it.
bool OpenStores(const AppOptions& options, DataLock& lock, bool windowed) {
  if (!options.dataDir.empty()) DataPaths::SetDataDir(options.dataDir);
  std::string error;
  switch (lock.Acquire(DataPaths::DataDir(), &error)) {
    case DataLock::Result::kLocked:
      break;
    case DataLock::Result::kHeldElsewhere: {
      const std::string message =
          "the game is already running with the data folder " + DataPaths::DataDir().string();
      std::fprintf(stderr, "%s: %s\n", Name(), message.c_str());
      if (windowed)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Program().title.c_str(), message.c_str(), nullptr);
      return false;
    }
    case DataLock::Result::kError:
      // A read-only or odd folder: playing unlocked beats not playing.
      Log::Write("data folder: " + error + "; playing without the lock");
      break;
  }
  Prefs::Get().Open();
  Settings::Get().Open();
  return true;
}

}  // namespace

void RunHeadless(Engine& engine, const AppOptions& options) {
  engine.GetSystem<PrefsSystem>();
  bool quitAsked = false;
  while (engine.running()) {
    // The real clock: panels stop the game clock, and a run must still end on time.
    const bool timeUp = options.seconds >= 0.0 && engine.time().realtime + 1e-6 >= options.seconds;
    if (!quitAsked && (timeUp || QuitSignals::Requested())) {
      engine.Quit();
      quitAsked = true;
    }
    engine.Tick(options.step);
  }
}

namespace {

// What the command line and the machine decide about this run.
struct RunPlan {
  DisplayOptions display;
  AppOptions options;
  bool demo = false;  // started for a window where none can open: the headless demo instead
  std::string demoFolder;
};

// Display options first; the rest go through ParseAppOptions. A negative number to go on, or an exit code.
int ReadOptions(const std::vector<std::string>& args, const AppConfig& config, RunPlan& plan) {
  const DisplayParseResult dp = ParseDisplayOptions(
      std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()), plan.display);
  if (dp.status == DisplayParseResult::Status::Error) {
    std::fprintf(stderr, "%s: %s\n", Name(), dp.error.c_str());
    return 2;
  }
  std::vector<std::string> restArgs{args.empty() ? config.programName : args.front()};
  // The rest stays with --help too: --data-dir changes the folders the help shows.
  restArgs.insert(restArgs.end(), dp.rest.begin(), dp.rest.end());
  if (dp.status == DisplayParseResult::Status::Help) restArgs.push_back("--help");
  std::vector<char*> restArgv;
  for (auto& a : restArgs) restArgv.push_back(a.data());
  return ParseAppOptions(static_cast<int>(restArgv.size()), restArgv.data(), config, plan.options);
}

// Started for a window where none can open (a server, CI): play the demo instead.
int ChooseDemo(RunPlan& plan) {
  plan.demo = !plan.options.headless && !plan.display.screenshot() && !DisplayAvailable();
  if (!plan.demo) return -1;
  std::string error;
  if (!PrepareDemo(plan.options, &plan.demoFolder, &error)) {
    std::fprintf(stderr, "%s: no display to open a window on, and %s\n", Name(), error.c_str());
    return 1;
  }
  std::printf(
      "%s: no display (DISPLAY and WAYLAND_DISPLAY are unset): playing the headless demo, "
      "screenshots in %s\n",
      Name(), plan.demoFolder.c_str());
  std::fflush(stdout);
  return -1;
}

// A DISPLAY that names no server: SDL would fall back to its offscreen driver and the game would
// play unseen. Returns the display's name then, else empty. SDL_VIDEODRIVER chosen by the caller
// and Wayland are left to SDL.
std::string DeadDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!display || !*display || (driver && *driver) || (wayland && *wayland)) return {};
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return display;
  const char* used = SDL_GetCurrentVideoDriver();
  const bool onScreen = used && (std::string_view(used) == "x11" || std::string_view(used) == "wayland");
  // On a display that answered, video stays up for the window: starting it a second time would
  // ask the server again, and fall back to offscreen if it failed to answer that time.
  if (!onScreen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return onScreen ? std::string() : std::string(display);
}

// The run's log file, once the data folder is ours (a second copy must not rotate the first's).
void OpenRunLog() {
  std::string error;
  if (!Log::OpenFile(DataPaths::LogFile(), &error))
    std::fprintf(stderr, "%s: no log file: %s\n", Name(), error.c_str());
  CrashLog::Install();
}

// The last save before the program ends. False, with one line naming the file, when the progress
// or the settings could not be written.
bool FinalSaveReached() {
  PrefsSystem::FlushAll();
  bool ok = true;
  for (const auto& [dirty, path, error] :
       {std::tuple{Prefs::Get().dirty(), Prefs::Get().path(), Prefs::Get().lastError()},
        std::tuple{Settings::Get().dirty(), Settings::Get().path(), Settings::Get().lastError()}}) {
    if (!dirty) continue;
    std::fprintf(stderr, "%s: could not save %s (%s)\n", Name(), path.c_str(), error.c_str());
    ok = false;
  }
  return ok;
}

void StartEngine(Engine& engine, const AppOptions& options) {
  engine.GetSystem<AudioSystem>();
  engine.GetSystem<SettingsBridge>();
  engine.GetSystem<SaveFailureNotice>();
  RouteAdPointerInput(engine);
  Log::SetTracing(options.trace);
  if (options.trace) {
    Log::SetClock([&engine] { return engine.time().time; });
    engine.SetSceneListener([](const std::string& name) { Log::Write("scene " + name); });
  }
}

// The simulated ad networks' behaviour from data/ad_networks.json and the --ad-sim overrides.
bool ConfigureAds(Engine& engine, const RunPlan& plan) {
  ads::AdSimSettings adSim;
  std::string adError;
  if (!ads::LoadAdSimSettings(ContentPath("ad_networks.json").string(), plan.options.adSimOverrides, adSim,
                              &adError)) {
    std::fprintf(stderr, "%s: %s\n", Name(), adError.c_str());
    return false;
  }
  // A player closes ads in a window; headless and screenshot runs close them by themselves.
  bool closeGiven = false;
  for (const auto& o : plan.options.adSimOverrides) closeGiven |= o.rfind("autoClose=", 0) == 0;
  if (!plan.options.headless && !plan.display.screenshot() && !closeGiven) adSim.autoClose = false;
  ads::ConfigureAdSdks(engine, adSim);
  return true;
}

// The game's scenes, its input script, then one of the run modes until the game quits.
int RunMode(Engine& engine, const AppConfig& config, const RunPlan& plan) {
  config.registerScenes(engine);
  engine.LoadScene(config.firstScene);
  std::string scriptError;
  // Loaded after the scenes registered, so game modules' script commands are known.
  if (!plan.options.scriptPath.empty() &&
      !engine.GetSystem<InputSystem>().LoadScript(plan.options.scriptPath, &scriptError)) {
    std::fprintf(stderr, "%s: %s\n", Name(), scriptError.c_str());
    return 2;
  }
  if (plan.display.screenshot()) return RunScreenshot(engine, plan.display, plan.options.step);
  if (plan.demo) return RunDemo(engine, plan.display, plan.options, plan.demoFolder);
  if (!plan.options.headless) return RunWindowed(engine, plan.display, config);
  RunHeadless(engine, plan.options);
  return 0;
}

// A replay in a window: the game's scenes and the recorded script, then the recorded frames.
int RunReplay(Engine& engine, const AppConfig& config, const RunPlan& plan, const SessionReplayer& replayer,
              double speed) {
  config.registerScenes(engine);
  engine.LoadScene(config.firstScene);
  std::string scriptError;
  if (!plan.options.scriptPath.empty() &&
      !engine.GetSystem<InputSystem>().LoadScript(plan.options.scriptPath, &scriptError)) {
    std::fprintf(stderr, "%s: %s\n", Name(), scriptError.c_str());
    return 2;
  }
  return RunReplayWindow(engine, plan.display, config, replayer, speed);
}

// Without a window the run is on the fixed clock; downloads keep to it too, while the engine lives.
struct FixedClockDownloads {
  FixedClockDownloads(Engine& engine, const RunPlan& plan) {
    if (plan.options.headless || plan.display.screenshot())
      HttpBytesRequest::DeliverAtFixedDelay([&engine] { return engine.time().realtime; },
                                            plan.options.downloadDelay);
  }
  ~FixedClockDownloads() { HttpBytesRequest::DeliverWhenReady(); }
};

}  // namespace

namespace {

// A --replay on the command line: its file is read first, and the recorded options of the game
// go before the replay's own (without a window unless --replay-speed asks for one).
int ArgsForReplay(std::vector<std::string>& args, const AppConfig& config,
                  const std::filesystem::path& content, std::optional<Session>& replay) {
  std::string path;
  bool windowed = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--replay" && i + 1 < args.size()) path = args[i + 1];
    if (args[i].rfind("--replay=", 0) == 0) path = args[i].substr(9);
    windowed |= args[i] == "--replay-speed" || args[i].rfind("--replay-speed=", 0) == 0;
  }
  if (path.empty()) return -1;
  Session session;
  if (const int code = LoadReplay(path, config.version, ContentVersion(content), session); code >= 0)
    return code;
  std::vector<std::string> merged{args.front()};
  merged.insert(merged.end(), session.start.args.begin(), session.start.args.end());
  merged.insert(merged.end(), args.begin() + 1, args.end());
  if (!windowed) merged.push_back("--headless");
  args = std::move(merged);
  replay = std::move(session);
  return -1;
}

// What a recording keeps of how the run starts; the stores are open.
SessionStart StartOfSession(const std::vector<std::string>& args, const AppConfig& config,
                            const std::filesystem::path& content, const RunPlan& plan, bool windowed) {
  SessionStart start;
  start.programVersion = config.version;
  start.contentVersion = ContentVersion(content);
  start.args = RecordedArgs(std::vector<std::string>(args.begin() + 1, args.end()));
  // A window leaves test ads open for the player (ConfigureAds): the replay must too.
  bool closeGiven = false;
  for (const auto& o : plan.options.adSimOverrides) closeGiven |= o.rfind("autoClose=", 0) == 0;
  if (windowed && !closeGiven) start.args.insert(start.args.end(), {"--ad-sim", "autoClose=false"});
  if (!plan.options.scriptPath.empty()) {
    start.scriptName = plan.options.scriptPath;
    start.script = ReadStoredFile(plan.options.scriptPath).value_or("");
  }
  start.prefsFile = ReadStoredFile(Prefs::DefaultPath());
  start.settingsFile = ReadStoredFile(Settings::DefaultPath());
  return start;
}

// The recording or the replay around one run of the engine.
struct SessionAround {
  std::optional<Session> replay;
  std::unique_ptr<SessionReplayer> replayer;
  std::unique_ptr<SessionRecorder> recorder;
  std::filesystem::path scratch;

  ~SessionAround() {
    std::error_code ec;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
  }

  void Attach(Engine& engine) {
    if (!replay && !recorder) return;
    CreateRunSystems(engine);
    // Scene loads are trace lines of every session, with --trace or without.
    engine.SetSceneListener([](const std::string& name) { Log::Write("scene " + name); });
    if (replay) {
      replayer = std::make_unique<SessionReplayer>(std::move(*replay));
      replayer->Attach(engine, [&engine](bool focused) {
        WindowFocus& focus = engine.GetSystem<WindowFocus>();
        focused ? focus.FocusGained(engine) : focus.FocusLost(engine);
      });
    } else if (recorder) {
      recorder->Attach(engine);
      SessionRecorder* rec = recorder.get();
      engine.GetSystem<WindowFocus>().onChange = [rec](bool focused) {
        rec->NoteAction({focused ? SessionAction::Type::FocusGained : SessionAction::Type::FocusLost});
      };
    }
  }
  void Detach(Engine& engine) {
    if (replayer) replayer->Detach(engine);
    if (recorder) {
      recorder->Detach(engine);
      engine.GetSystem<WindowFocus>().onChange = nullptr;
    }
  }
  // After the quit save: the recording's end, or the replay's verdict (1 when it diverged).
  int Finish(int exitCode) {
    if (recorder &&
        !recorder->Finish(ReadStoredFile(Prefs::DefaultPath()), ReadStoredFile(Settings::DefaultPath())))
      Log::Write("record: the recording could not be finished");
    if (!replayer) return exitCode;
    bool same = false;
    const std::string verdict = replayer->Verdict(ReadStoredFile(Prefs::DefaultPath()), &same);
    std::printf("%s\n", verdict.c_str());
    std::fflush(stdout);
    return exitCode != 0 ? exitCode : same ? 0 : 1;
  }
};

// The recorder for this run: --record FILE, or a windowed session kept beside the log.
int OpenRecorder(SessionAround& around, const SessionOptions& session, const std::vector<std::string>& args,
                 const AppConfig& config, const std::filesystem::path& content, const RunPlan& plan,
                 bool windowed) {
  std::filesystem::path path = session.recordPath;
  if (path.empty() && windowed && Settings::Get().keepRecordings())
    path = NextKeptSession(SessionFolder(plan.options.dataDir));
  if (path.empty()) return -1;
  auto recorder = std::make_unique<SessionRecorder>();
  std::string error;
  if (!recorder->Open(path, StartOfSession(args, config, content, plan, windowed), &error)) {
    if (!session.recordPath.empty()) {
      std::fprintf(stderr, "%s: %s\n", Name(), error.c_str());
      return 2;
    }
    Log::Write("record: " + error);  // a kept recording is a convenience: play on without it
    return -1;
  }
  around.recorder = std::move(recorder);
  return -1;
}

}  // namespace

int RunApp(int argc, char** argv, const AppConfig& gameConfig) {
  SetProgram({gameConfig.programName, gameConfig.title, gameConfig.dataFolder, gameConfig.envPrefix});
  // Nothing in the program reads the log back; a copy of every line would only grow for as long
  // as it runs.
  Log::SetCapture(false);
  auto session = std::make_shared<SessionOptions>();
  AppConfig config = gameConfig;
  for (AppFlag& f : SessionFlags(session)) config.flags.push_back(std::move(f));
  const auto content =
      FindContentDir(config.dataFolder, Program().Env("CONTENT_DIR"), ExecutablePath(), config.contentMarker);
  std::vector<std::string> args = SplitOptionValues(argc, argv, config);
  if (args.empty()) args.push_back(config.programName);
  SessionAround around;
  if (const int code = ArgsForReplay(args, config, content, around.replay); code >= 0) return code;
  RunPlan plan;
  if (const int code = ReadOptions(args, config, plan); code >= 0) return code;
  if (config.checkContent)
    if (const int code = config.checkContent(); code >= 0) return code;
  if (around.replay) {
    std::string error;
    around.scratch =
        PrepareReplayFolder(*around.replay, plan.options.dataDir, plan.options.scriptPath, &error);
    if (around.scratch.empty()) {
      std::fprintf(stderr, "%s: %s\n", Name(), error.c_str());
      return 1;
    }
  } else if (const int code = ChooseDemo(plan); code >= 0) {
    return code;
  }

  // Before SDL starts, so that it leaves these signals to us in a window too.
  QuitSignals::Install();
  const bool windowed = !plan.options.headless && !plan.display.screenshot();
  if (windowed && !plan.demo)
    if (const std::string dead = DeadDisplay(); !dead.empty()) {
      std::fprintf(stderr, "%s: cannot open display %s\n", Name(), dead.c_str());
      return 1;
    }
  DataLock dataLock;
  if (!OpenStores(plan.options, dataLock, windowed)) return 1;
  OpenRunLog();
  if (plan.options.trace) Log::Write("content from " + content.string());
  if (!around.replay && !plan.demo)
    if (const int code = OpenRecorder(around, *session, args, config, content, plan, windowed); code >= 0)
      return code;
  std::vector<char*> argvNow;
  for (auto& a : args) argvNow.push_back(a.data());
  plan.display =
      DisplayOptionsWithSettings(Settings::Get(), static_cast<int>(argvNow.size()), argvNow.data());
  // Headless and screenshot runs never open an audio device.
  AudioUtility::Configure({.silent = plan.options.headless || plan.display.screenshot(), .openDevice = {}});
  int exitCode = 0;
  {
    Engine engine;
    FixedClockDownloads downloads(engine, plan);
    StartEngine(engine, plan.options);
    if (!ConfigureAds(engine, plan)) {
      exitCode = 2;
    } else {
      around.Attach(engine);
      exitCode = around.replayer && windowed
                     ? RunReplay(engine, config, plan, *around.replayer, session->replaySpeed)
                     : RunMode(engine, config, plan);
      around.Detach(engine);
    }
    // The quit save reaches the disk now, before the engine goes away and with it anything that
    // may still be waiting on the network.
    PrefsSystem::FlushAll();
  }
  Log::SetClock({});
  const bool saved = FinalSaveReached();
  AudioUtility::Shutdown();
  // A replay's status is its verdict; how the recorded game (a bot's run) went is the recording's.
  if (around.replayer) {
    const int verdict = around.Finish(exitCode);
    Log::CloseFile();
    return verdict;
  }
  around.Finish(exitCode);
  if (exitCode == 0 && config.exitStatus) exitCode = config.exitStatus();
  if (!saved && exitCode == 0) exitCode = 1;
  Log::CloseFile();
  return exitCode;
}

}  // namespace dl

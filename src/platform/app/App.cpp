#include "platform/app/App.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/ads/AdSdk.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioUtility.h"
#include "platform/ads/AdSimSettings.h"
#include "platform/app/CrashLog.h"
#include "platform/app/DesktopSettings.h"
#include "platform/app/HeadlessDemo.h"
#include "platform/app/HelpText.h"
#include "platform/app/WindowedRun.h"
#include "platform/app/QuitSignals.h"
#include "platform/app/SaveFailureNotice.h"
#include "platform/app/WindowFocus.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/net/HttpRequest.h"
#include "platform/render/AdInputCover.h"
#include "platform/render/DisplayOptions.h"
#include "platform/render/GameDisplay.h"
#include "platform/prefs/DataLock.h"
#include "platform/prefs/DataPaths.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/prefs/Settings.h"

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
  for (const char* o : {"--seconds", "--script", "--data-dir", "--ad-sim", "--resolution", "--screenshot", "--at"})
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
    if (i > 0 && arg.rfind("--", 0) == 0 && eq != std::string::npos && TakesValue(arg.substr(0, eq), config) == 1) {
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
int ReadOptions(int argc, char** argv, const AppConfig& config, RunPlan& plan) {
  const DisplayParseResult dp = ParseDisplayOptions(argc, argv, plan.display);
  if (dp.status == DisplayParseResult::Status::Error) {
    std::fprintf(stderr, "%s: %s\n", Name(), dp.error.c_str());
    return 2;
  }
  std::vector<std::string> restArgs{argc > 0 ? argv[0] : config.programName};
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
  if (!Log::OpenFile(DataPaths::LogFile(), &error)) std::fprintf(stderr, "%s: no log file: %s\n", Name(), error.c_str());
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

int RunApp(int argc, char** argv, const AppConfig& config) {
  SetProgram({config.programName, config.title, config.dataFolder, config.envPrefix});
  // Nothing in the program reads the log back; a copy of every line would only grow for as long
  // as it runs.
  Log::SetCapture(false);
  const auto content =
      FindContentDir(config.dataFolder, Program().Env("CONTENT_DIR"), ExecutablePath(), config.contentMarker);
  std::vector<std::string> args = SplitOptionValues(argc, argv, config);
  std::vector<char*> argPointers;
  for (std::string& a : args) argPointers.push_back(a.data());
  argc = static_cast<int>(argPointers.size());
  argv = argPointers.data();
  RunPlan plan;
  if (const int code = ReadOptions(argc, argv, config, plan); code >= 0) return code;
  if (config.checkContent)
    if (const int code = config.checkContent(); code >= 0) return code;
  if (const int code = ChooseDemo(plan); code >= 0) return code;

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
  plan.display = DisplayOptionsWithSettings(Settings::Get(), argc, argv);
  // Headless and screenshot runs never open an audio device.
  AudioUtility::Configure({.silent = plan.options.headless || plan.display.screenshot(), .openDevice = {}});
  int exitCode = 0;
  {
    Engine engine;
    FixedClockDownloads downloads(engine, plan);
    StartEngine(engine, plan.options);
    exitCode = ConfigureAds(engine, plan) ? RunMode(engine, config, plan) : 2;
    // The quit save reaches the disk now, before the engine goes away and with it anything that
    // may still be waiting on the network.
    PrefsSystem::FlushAll();
  }
  Log::SetClock({});
  const bool saved = FinalSaveReached();
  AudioUtility::Shutdown();
  if (exitCode == 0 && config.exitStatus) exitCode = config.exitStatus();
  if (!saved && exitCode == 0) exitCode = 1;
  Log::CloseFile();
  return exitCode;
}

}  // namespace dl

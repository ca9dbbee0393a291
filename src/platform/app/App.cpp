#include "platform/app/App.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdSdk.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioUtility.h"
#include "platform/ads/AdSimSettings.h"
#include "platform/app/DesktopSettings.h"
#include "platform/app/HeadlessDemo.h"
#include "platform/app/HelpText.h"
#include "platform/app/WindowFocus.h"
#include "platform/app/WindowedRun.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/render/DisplayOptions.h"
#include "platform/render/GameDisplay.h"
#include "platform/prefs/DataPaths.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/prefs/Settings.h"

namespace dl {
namespace {

bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && out >= 0.0 && out < 1e7;
}

// Returns a negative number to go on, or an exit code.
int ParseArgs(int argc, char** argv, const AppConfig& config, AppOptions& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "deadline: %s needs a value\n", arg.c_str());
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::fputs(HelpText(config).c_str(), stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("%s %s\n", config.programName.c_str(), config.version.c_str());
      return 0;
    } else if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--trace") {
      out.trace = true;
    } else if (arg == "--seconds") {
      if (!value(v)) return 2;
      if (!ParseNumber(v, out.seconds)) {
        std::fprintf(stderr, "deadline: --seconds wants a number of seconds, got '%s'\n", v.c_str());
        return 2;
      }
    } else if (arg == "--script") {
      if (!value(out.scriptPath)) return 2;
    } else if (arg == "--data-dir") {
      if (!value(out.dataDir)) return 2;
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
      if (!known) {
        std::fprintf(stderr, "deadline: unknown option '%s' (try --help)\n", arg.c_str());
        return 2;
      }
    }
  }
  return -1;
}

// Both stores open before the audio utility exists: it reads the sound flag and the volumes once.
void OpenStores(const AppOptions& options) {
  if (!options.dataDir.empty()) DataPaths::SetDataDir(options.dataDir);
  Prefs::Get().Open();
  Settings::Get().Open();
}

}  // namespace

void RunHeadless(Engine& engine, const AppOptions& options) {
  engine.GetSystem<PrefsSystem>();
  bool quitAsked = false;
  while (engine.running()) {
    // The real clock: panels stop the game clock, and a run must still end on time.
    if (!quitAsked && options.seconds >= 0.0 && engine.time().realtime + 1e-6 >= options.seconds) {
      engine.Quit();
      quitAsked = true;
    }
    engine.Tick(options.step);
  }
}

int RunApp(int argc, char** argv, const AppConfig& config) {
  const auto content =
      FindContentDir(config.programName, config.contentEnvVar, ExecutablePath(), config.contentMarker);
  // Display options first; the rest go through ParseArgs.
  DisplayOptions display;
  const DisplayParseResult dp = ParseDisplayOptions(argc, argv, display);
  if (dp.status == DisplayParseResult::Status::kError) {
    std::fprintf(stderr, "deadline: %s\n", dp.error.c_str());
    return 2;
  }
  std::vector<std::string> restArgs{argc > 0 ? argv[0] : "deadline"};
  if (dp.status == DisplayParseResult::Status::kHelp) {
    restArgs.push_back("--help");
  } else {
    restArgs.insert(restArgs.end(), dp.rest.begin(), dp.rest.end());
  }
  std::vector<char*> restArgv;
  for (auto& a : restArgs) restArgv.push_back(a.data());
  AppOptions options;
  if (const int code = ParseArgs(static_cast<int>(restArgv.size()), restArgv.data(), config, options); code >= 0)
    return code;

  // Started for a window where none can open (a server, CI): play the demo instead.
  const bool demo = !options.headless && !display.screenshot() && !DisplayAvailable();
  std::string demoFolder;
  if (demo) {
    std::string error;
    if (!PrepareDemo(options, &demoFolder, &error)) {
      std::fprintf(stderr, "deadline: no display to open a window on, and %s\n", error.c_str());
      return 1;
    }
    std::printf(
        "deadline: no display (DISPLAY and WAYLAND_DISPLAY are unset): playing the headless demo, "
        "screenshots in %s\n",
        demoFolder.c_str());
    std::fflush(stdout);
  }

  if (options.trace) Log::Write("content from " + content.string());
  OpenStores(options);
  display = DisplayOptionsWithSettings(Settings::Get(), argc, argv);
  // Headless and screenshot runs never open an audio device.
  AudioUtility::Configure({.silent = options.headless || display.screenshot(), .openDevice = {}});
  int exitCode = 0;
  {
    Engine engine;
    engine.GetSystem<AudioSystem>();
    engine.GetSystem<SettingsBridge>();
    if (options.trace) {
      Log::SetClock([&engine] { return engine.time().time; });
      engine.SetSceneListener([](const std::string& name) { Log::Write("scene " + name); });
    }
    {
      ads::AdSimSettings adSim;
      std::string adError;
      if (!ads::LoadAdSimSettings(ContentPath("ad_networks.json").string(), options.adSimOverrides, adSim, &adError)) {
        std::fprintf(stderr, "deadline: %s\n", adError.c_str());
        return 2;
      }
      // A player closes ads in a window; headless and screenshot runs close them by themselves.
      bool closeGiven = false;
      for (const auto& o : options.adSimOverrides) closeGiven |= o.rfind("autoClose=", 0) == 0;
      if (!options.headless && !display.screenshot() && !closeGiven) adSim.autoClose = false;
      ads::ConfigureAdSdks(engine, adSim);
    }
    config.registerScenes(engine);
    engine.LoadScene(config.firstScene);
    std::string scriptError;
    // Loaded after the scenes registered, so game modules' script commands are known.
    if (!options.scriptPath.empty() &&
        !engine.GetSystem<InputSystem>().LoadScript(options.scriptPath, &scriptError)) {
      std::fprintf(stderr, "deadline: %s\n", scriptError.c_str());
      exitCode = 2;
    } else if (display.screenshot()) {
      exitCode = RunScreenshot(engine, display, options.step);
    } else if (demo) {
      exitCode = RunDemo(engine, display, options, demoFolder);
    } else if (!options.headless) {
      exitCode = RunWindowed(engine, display, config);
    } else {
      RunHeadless(engine, options);
    }
  }
  Log::SetClock({});
  PrefsSystem::FlushAll();
  AudioUtility::Shutdown();
  return exitCode;
}

}  // namespace dl

/*
 * Plays the game without a window and photographs its scenes. PrepareDemo comes first: it makes
 * the folder and changes the options that the run is then set up from. RunDemo ticks the engine
 * with a fixed step while SceneLoads notes each scene load, and the loop compares those times with
 * the engine's clock to choose when to take a picture.
 */
#include "platform/app/HeadlessDemo.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/app/QuitSignals.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Program.h"
#include "platform/engine/System.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/render/GameDisplay.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Scene loads in order, with the real time each finished building.
class SceneLoads : public System {
 public:
  struct Load {
    std::string scene;
    double at = 0.0;
  };
  void OnSceneLoaded(Engine& engine, const std::string& name) override {
    loads.push_back({name, engine.time().realtime});
  }
  // Only ever appended to, so RunDemo can keep its place as an index.
  std::vector<Load> loads;
};

// Load 1 of "main menu" becomes "01-main_menu.png". Slashes and dots are replaced too, so a
// scene's name cannot lead out of the folder, and the number keeps two loads of one scene apart.
std::string FileName(int n, const std::string& scene) {
  std::string safe;
  for (char c : scene) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%02d-", n);
  return prefix + safe + ".png";
}

}  // namespace

bool DisplayAvailable() {
  // SDL_VIDEODRIVER decides only when neither of these is set.
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver || !*driver) return false;
  const std::string d = driver;
  return d != "offscreen" && d != "dummy";
}

bool PrepareDemo(AppOptions& options, std::string* folder, std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  const fs::path base = tmp && *tmp ? fs::path(tmp) : fs::path("/tmp");
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string pattern = (base / (Program().name + "-demo-" + std::string(stamp) + "-XXXXXX")).string();
  // mkdtemp: a new folder each run, never one someone else made.
  if (!::mkdtemp(pattern.data())) {
    if (error) *error = "cannot make a folder for the demo's screenshots under " + base.string();
    return false;
  }
  *folder = pattern;
  // Only the path is set here; the folder "saves" is not made.
  if (options.dataDir.empty()) options.dataDir = (fs::path(pattern) / "saves").string();
  if (options.scriptPath.empty()) options.scriptPath = ContentPath(kDemoScript).string();
  options.headless = true;
  return true;
}

int RunDemo(Engine& engine, const DisplayOptions& display, const AppOptions& options,
            const std::string& folder) {
  std::string error;
  auto screen = GameDisplay::Open(display, Program().title, true, &error);
  if (screen)
    engine.GetSystem<UiSystem>().SetScreenSize(screen->windowSize());
  else
    std::printf("%s: no OpenGL for the demo's screenshots (%s); playing it without them\n",
                Program().name.c_str(), error.c_str());
  std::fflush(stdout);
  engine.GetSystem<PrefsSystem>();
  auto& loads = engine.GetSystem<SceneLoads>();
  // Zero is a real limit and asks to quit before the first tick; a negative value means none was
  // given.
  const double limit = options.seconds >= 0.0 ? options.seconds : kDemoTimeLimit;
  size_t next = 0;  // the first load not yet photographed
  int written = 0;
  bool quitAsked = false;
  while (engine.running()) {
    // The small slack lets a sum of steps that rounds just short of the limit count as reaching
    // it.
    if (!quitAsked && (engine.time().realtime + 1e-6 >= limit || QuitSignals::Requested())) {
      engine.Quit();
      quitAsked = true;
    }
    engine.Tick(options.step);
    // A scene that gave way before its moment has no picture; the newest load is the one shown.
    while (next + 1 < loads.loads.size()) ++next;
    // Reaching the end of the list means the newest load already had its turn.
    if (!screen || next >= loads.loads.size() || !engine.running()) continue;
    const SceneLoads::Load& load = loads.loads[next];
    // A load at 2.0 s is photographed after the first tick that reaches 3.5 s.
    if (engine.time().realtime + 1e-6 < load.at + kDemoShotDelay) continue;
    // The number counts loads, not pictures, so a skipped scene leaves a gap: 01, then 03.
    const std::string path = (fs::path(folder) / FileName(static_cast<int>(next) + 1, load.scene)).string();
    if (screen->Screenshot(engine, path, &error)) {
      ++written;
      Log::Write("demo: " + load.scene + " -> " + path);
    } else {
      std::fprintf(stderr, "%s: %s\n", Program().name.c_str(), error.c_str());
    }
    // Moves on after a failed screenshot too, or it would be tried again every frame.
    ++next;
  }
  std::printf("%s: demo over, %d screenshot%s in %s\n", Program().name.c_str(), written,
              written == 1 ? "" : "s", folder.c_str());
  return 0;
}

}  // namespace dl

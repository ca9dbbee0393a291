#include "platform/app/WindowedRun.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/ads/AdSdk.h"
#include "platform/app/App.h"
#include "platform/app/QuitSignals.h"
#include "platform/app/WindowFocus.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerCapture.h"
#include "platform/input/SdlInput.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/prefs/Settings.h"
#include "platform/render/AdOverlayLayout.h"
#include "platform/render/FramePacer.h"
#include "platform/render/GameDisplay.h"
#include "platform/render/GlContext.h"
#include "platform/render/RenderScaler.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// Steady clock, so a change of the system's time cannot bend a frame's length.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Keeps the window as the settings say, and the settings as F11 leaves the window.
class DisplayFollower {
 public:
  // Starts from the state as it stands: with --fullscreen over a windowed setting, neither side
  // has changed yet, so the first Follow leaves both alone and the setting is not overwritten.
  DisplayFollower(const GameDisplay& d, const Settings& s)
      : fullscreen_(s.fullscreen()),
        shownFullscreen_(d.fullscreen()),
        size_(s.resolution()),
        vsync_(s.vsync()) {}

  void Follow(GameDisplay& d, Settings& s) {
    // The window is looked at first, so a key press wins over a settings change in the same frame.
    if (d.fullscreen() != shownFullscreen_) {  // F11 or Alt+Enter
      s.SetFullscreen(d.fullscreen());
      fullscreen_ = s.fullscreen();
    } else if (s.fullscreen() != fullscreen_) {
      fullscreen_ = s.fullscreen();
      d.SetFullscreen(fullscreen_);
    }
    // Read back from the window instead of assumed; otherwise the switch just made would look like
    // a key press next frame.
    shownFullscreen_ = d.fullscreen();
    if (s.resolution() != size_) {
      size_ = s.resolution();
      d.SetWindowSize(size_.width, size_.height);
    }
    if (s.vsync() != vsync_) {
      vsync_ = s.vsync();
      d.SetVsync(vsync_);
    }
  }

 private:
  bool fullscreen_, shownFullscreen_;
  Resolution size_;
  bool vsync_;
};

std::string FrameTimeText(const FramePacer& pacer) {
  char buf[128];
  const double ms = pacer.averageFrameMs();
  // An average of 0 would divide by zero, so it shows as 0 fps; 20 ms shows as 50.
  std::snprintf(buf, sizeof buf, "%.1f ms  %.0f fps  worst %.1f ms  cap %d", ms, ms > 0 ? 1000.0 / ms : 0.0,
                pacer.worstFrameMs(), pacer.cap());
  return buf;
}

// Window rectangles of the ads on screen: the UI gives nothing under them the focus.
void CoverBanners(Engine& engine, const GameDisplay& display) {
  const ads::AdScreenModel model = ads::QueryAdScreen(engine);
  const glm::vec2 size = display.windowSize();
  std::vector<UiRect> covered;
  if (model.covered()) covered.push_back({{0, 0}, size});  // a full-screen ad: nothing takes the focus
  for (const ads::BannerModel& b : model.banners)
    if (b.onScreen()) {
      const ads::AdRect r = BannerScreenRect(b, size);
      covered.push_back({{r.x, r.y}, {r.x + r.w, r.y + r.h}});
    }
  // Set on each call, even when empty, so the area of a closed ad is given back.
  engine.GetSystem<UiSystem>().SetCoveredAreas(std::move(covered));
}

}  // namespace

int RunWindowed(Engine& engine, const DisplayOptions& display, const AppConfig& config) {
  std::string error;
  auto window = GameDisplay::Open(display, config.title, false, &error);
  if (!window) {
    std::fprintf(stderr, "%s: cannot open a window: %s (try --headless)\n", config.programName.c_str(),
                 error.c_str());
    return 1;
  }
  // SDL falls back to drawing offscreen when the display stops answering: never play unseen.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* used = SDL_GetCurrentVideoDriver();
  if ((!driver || !*driver) && used && (std::string(used) == "offscreen" || std::string(used) == "dummy")) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "%s: cannot open display %s\n", config.programName.c_str(), name ? name : "");
    return 1;
  }
  if (config.icon) window->SetIcon(config.icon(64), 64);
  engine.GetSystem<PrefsSystem>();
  engine.GetSystem<DeviceServices>().UseSystemBrowser();  // a player's links open for real
  std::string padError;
  if (!StartSdlGameControllers(&padError)) Log::Write("input: no game controllers: " + padError);
  WindowFocus& focus = engine.GetSystem<WindowFocus>();
  focus.AttachToWindow();

  Settings& settings = Settings::Get();
  DisplayFollower follower(*window, settings);
  engine.GetSystem<UiSystem>().SetScreenRoom(window->screenRoom());
  auto pacing = [&] {
    return FramePacer::Config{
        .setting = settings.frameCap(), .vsync = window->vsync(), .refreshHz = window->refreshRate()};
  };
  FramePacer pacer(pacing());
  // Software GL draws each pixel on the CPU: there the 3D scene gives up resolution before
  // the frame rate drops below 60.
  const bool softwareGl = window->context().description().find("llvmpipe") != std::string::npos;
  auto scaling = [&] {
    return RenderScaler::Config{.setting = settings.renderScale(), .adaptive = softwareGl};
  };
  RenderScaler scaler(scaling());
  window->renderer().renderScale = scaler.scale();
  // The loading screen as built, before its first frame runs: that frame's starts block on the
  // ad configuration's download, and a player should see a window meanwhile, not black.
  engine.BuildFirstScene();
  window->Present(engine);
  Log::Write("render: the first scene shown before it starts");
  double frameStart = Now();
  pacer.FrameStarted(frameStart);
  int frames = 0;
  bool signalQuit = false;
  RunWindowedLoop(
      engine, *window,
      [&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3)
          settings.SetShowFrameTime(!settings.showFrameTime());
        focus.HandleSdlEvent(engine, e);
        FeedSdlEvent(engine.GetSystem<InputSystem>(), e, window->windowSize());
      },
      [&] {
        if (QuitSignals::Requested() && !signalQuit) {  // the terminal closed, or kill: save and go
          engine.Quit();
          signalQuit = true;
        }
        const double now = Now();
        if (++frames == 1) {
          // The first frame waited for no 3D shader; they compile now, while the loading screen shows.
          Log::Write("render: first frame shown");
          window->renderer().Prepare3D(nullptr);
        }
        window->renderer().renderScale = scaler.FrameDone((now - frameStart) * 1000.0);
        follower.Follow(*window, settings);
        if (frames % 30 == 0) {  // a setting, or the window moved screens
          pacer.Reconfigure(pacing());
          scaler.Reconfigure(scaling());
          engine.GetSystem<UiSystem>().SetScreenRoom(window->screenRoom());
        }
        CoverBanners(engine, *window);
        // No 3D drawn, or 3D the player does not look around in (the mouse is free): a menu.
        pacer.SetShowingMenu(window->renderer().stats().drawCalls == 0 || !PointerCaptured(engine));
        const double wait = pacer.FrameDone(Now(), window->swapped());
        window->renderer().overlayText = settings.showFrameTime() ? FrameTimeText(pacer) : std::string();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        frameStart = Now();
        pacer.FrameStarted(frameStart);
      });
  return 0;
}

}  // namespace dl

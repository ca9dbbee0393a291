/*
 * Owns the GL context and renderer behind the game's picture and drives the engine in one of two
 * ways. The windowed loop polls events, offers them to the display and then to any ad on screen,
 * passes the rest to the app, ticks the engine by real time and presents. The screenshot run ticks
 * by a fixed step until the wanted time, then renders one image to a PNG. Offscreen displays take
 * their size from the options, while windowed ones ask SDL, which is why many methods branch on
 * offscreen_ first.
 */
#include "platform/render/GameDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/adscreen/AdScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Program.h"
#include "platform/render/AdOverlayLayout.h"
#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

namespace dl {

// Returns null when the context or the renderer cannot be set up, with the reason left to those
// calls to write into error. The context is created first because the renderer's GL objects live
// in it.
std::unique_ptr<GameDisplay> GameDisplay::Open(const DisplayOptions& options, const std::string& title,
                                               bool offscreen, std::string* error) {
  std::unique_ptr<GameDisplay> d(new GameDisplay());
  d->options_ = options;
  d->offscreen_ = offscreen;
  d->fullscreen_ = options.mode == DisplayOptions::Mode::Fullscreen;
  WindowConfig wc;
  wc.title = title;
  wc.width = options.width;
  wc.height = options.height;
  wc.fullscreen = d->fullscreen_;
  wc.useSize = options.resolutionGiven;
  wc.vsync = options.vsync;
  wc.offscreen = offscreen;
  d->context_ = GlContext::Create(wc, error);
  if (!d->context_) return nullptr;
  d->renderer_ = std::make_unique<Renderer>();
  if (!d->renderer_->Init(error)) return nullptr;
  // Software GL (llvmpipe) draws a multisampled frame at about two thirds of the plain rate;
  // a window there is better served by frames than by smooth edges, and a screenshot shows
  // what the window shows.
  if (d->context_->description().find("llvmpipe") != std::string::npos) d->renderer_->samples = 0;
  Log::Write("render: " + d->context_->description());
  if (!offscreen && !d->fullscreen_) {
    // A remembered or asked-for size larger than this screen would put buttons out of reach.
    d->SetWindowSize(options.width, options.height);
    const glm::vec2 shown = d->windowSize();
    if (shown.x < options.width || shown.y < options.height)
      Log::Write("render: window " + std::to_string(int(shown.x)) + "x" + std::to_string(int(shown.y)) +
                 ", as large as the screen holds (asked " + std::to_string(options.width) + "x" +
                 std::to_string(options.height) + ")");
  }
  return d;
}

GameDisplay::~GameDisplay() {
  renderer_.reset();  // GL objects go while their context still exists
  context_.reset();
}

// Size in window units, the ones mouse events use. Each side is at least 1 for a real window, so
// code that divides by the size does not meet a zero.
glm::vec2 GameDisplay::windowSize() const {
  if (offscreen_) return {options_.width, options_.height};
  int w = 0, h = 0;
  SDL_GetWindowSize(context_->window(), &w, &h);
  return {std::max(w, 1), std::max(h, 1)};
}

// Size in pixels, which on a high-density screen can be larger than windowSize: a 1280 wide window
// may have 2560 pixels across.
glm::ivec2 GameDisplay::pixelSize() const {
  if (offscreen_) return {options_.width, options_.height};
  return glm::max(context_->DrawableSize(), glm::ivec2(1));
}

// True means the event is used up and the loop passes it no further. Window events return false,
// so the app still sees them.
bool GameDisplay::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        renderer_->ForgetShownFrame();  // the next frame repaints the window whole
        break;
      default:
        break;
    }
  }
  // Repeats are ignored, or holding F11 down would keep flipping the mode.
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    const bool toggle = e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                        (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT));
    if (toggle) {
      fullscreen_ = !fullscreen_;
      context_->SetFullscreen(fullscreen_);
      return true;
    }
  }
  return false;
}

void GameDisplay::Present(Engine& engine) {
  // The UI lays out in window units (those of pointer events); the renderer maps them onto
  // the back buffer's pixels.
  engine.GetSystem<UiSystem>().SetScreenSize(windowSize());
  // A frame that would show what the window shows is not swapped: the window keeps it.
  swapped_ = renderer_->DrawToWindow(engine, pixelSize());
  if (swapped_) context_->Swap();
}

// The early return spares a mode switch and a full repaint when nothing changes.
void GameDisplay::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  fullscreen_ = on;
  context_->SetFullscreen(on);
  renderer_->ForgetShownFrame();
}

// Offscreen this just changes the size of the next image; in fullscreen it does nothing. A window
// is cut to the usable screen: 1920x1080 asked where 1920x1040 is usable gives 1920x1040.
void GameDisplay::SetWindowSize(int width, int height) {
  if (offscreen_) {
    options_.width = width;
    options_.height = height;
    return;
  }
  if (fullscreen_) return;
  const glm::ivec2 room = screenRoom();
  if (room.x > 0 && room.y > 0) {
    width = std::min(width, room.x);
    height = std::min(height, room.y);
  }
  SDL_SetWindowSize(context_->window(), width, height);
}

// Usable area of the window's display, without parts such as a taskbar. Zero on both sides means
// unknown, and SetWindowSize then applies no limit.
glm::ivec2 GameDisplay::screenRoom() const {
  if (offscreen_) return {0, 0};
  const int index = SDL_GetWindowDisplayIndex(context_->window());
  SDL_Rect usable{};
  if (index < 0 || SDL_GetDisplayUsableBounds(index, &usable) != 0) return {0, 0};
  return {usable.w, usable.h};
}

void GameDisplay::SetVsync(bool on) {
  if (offscreen_) return;
  // The swap interval belongs to the current context, so ours has to be current first.
  context_->MakeCurrent();
  // Interval -1 is adaptive vsync, where a late frame is shown at once instead of waiting for the
  // next refresh. Drivers without it refuse, and plain vsync (1) is tried.
  if (on)
    (void)(SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  else
    SDL_GL_SetSwapInterval(0);
}

// Tests for nonzero because adaptive vsync reports -1.
bool GameDisplay::vsync() const {
  return !offscreen_ && SDL_GL_GetSwapInterval() != 0;
}

// Zero means unknown: offscreen, a failed query, or a display that does not report its rate.
int GameDisplay::refreshRate() const {
  if (offscreen_) return 0;
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(context_->window());
  if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// Expects a square RGBA image with four bytes per pixel, so size 32 needs 4096 bytes; other
// lengths are ignored.
void GameDisplay::SetIcon(const std::vector<unsigned char>& rgba, int size) {
  if (offscreen_ || size <= 0 || rgba.size() != static_cast<size_t>(size) * size * 4) return;
  // The surface borrows the pixels of rgba. SDL copies them for the icon, so the surface can be
  // freed right after.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), size, size, 32,
                                                      size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(context_->window(), s);
  SDL_FreeSurface(s);
}

bool GameDisplay::Screenshot(Engine& engine, const std::string& path, std::string* error) {
  const PixelImage img = renderer_->RenderToImage(engine, pixelSize());
  return WritePng(path, img, error);
}

void RunWindowedLoop(Engine& engine, GameDisplay& display,
                     const std::function<void(const SDL_Event&)>& onEvent,
                     const std::function<void()>& afterPresent) {
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  bool quitAsked = false;
  while (engine.running()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        // Further quit events are swallowed, so the engine is asked once. The loop goes on until
        // running() turns false.
        if (!quitAsked) engine.Quit();
        quitAsked = true;
        continue;
      }
      if (display.HandleEvent(e)) continue;
      // A full-screen ad covers the game: it takes the pointer, and its close button works.
      const bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                           e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP;
      if (pointer) {
        const ads::AdScreenModel ads = ads::ShownAds(engine);
        const glm::vec2 size = display.windowSize();
        // Finger positions run from 0 to 1 across the window, so they are scaled to the units of
        // mouse positions: 0.5 in a 1280 wide window is 640.
        glm::vec2 p = e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP
                          ? glm::vec2(e.tfinger.x, e.tfinger.y) * size
                          : glm::vec2(e.button.x, e.button.y);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN;
        // A test ad's own button: logged, and nothing opens.
        if (const std::string clicked = AdButtonAt(ads, p, size); !clicked.empty()) {
          // The press is logged, but the release is swallowed as well, so the game never sees half
          // a click.
          if (down) Log::Write("ads: test " + clicked + " clicked; a test ad opens nothing");
          continue;
        }
        // While an ad covers the game no press or release gets through, whether or not it hits the
        // close button. Keys and pointer motion still reach onEvent.
        if (ads.covered()) {
          if (down && HitsAdCloseButton(ads, p, size)) ads::PressShownAdClose(engine);
          continue;
        }
      }
      if (onEvent) onEvent(e);
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    // The clamp keeps a long stall from becoming one huge step: after a two second hang the game
    // advances by 0.1 seconds.
    const float dt = static_cast<float>(std::clamp((now - last) / freq, 0.0, 0.1));
    last = now;
    engine.Tick(dt);
    // The tick may have ended the game, in which case there is no frame to show.
    if (!engine.running()) break;
    display.Present(engine);
    // Runs after each Present, including those that swapped nothing.
    if (afterPresent) afterPresent();
  }
}

// Returns the process exit code: 0 when the image was written, 1 when the display could not open
// or the file could not be written.
int RunScreenshot(Engine& engine, const DisplayOptions& options, float step,
                  const std::function<void(Engine&)>& beforeTick) {
  std::string error;
  auto display = GameDisplay::Open(options, Program().title, true, &error);
  if (!display) {
    std::fprintf(stderr, "%s: cannot render a screenshot: %s\n", Program().name.c_str(), error.c_str());
    return 1;
  }
  // Present never runs on this path, so the UI needs its size here, before the first tick lays it
  // out.
  engine.GetSystem<UiSystem>().SetScreenSize(display->windowSize());
  // Always at least one frame, so the first scene is built and laid out. The real clock of the
  // fixed steps, like --seconds: a paused game (time scale 0) still reaches the shot.
  do {
    if (beforeTick) beforeTick(engine);
    // The small margin in the condition below absorbs rounding in summed steps: 0.9999999 counts
    // as having reached 1.0, so no extra tick is run.
    engine.Tick(step);
  } while (engine.running() && engine.time().realtime + 1e-6 < options.screenshotAt);
  int code = 0;
  if (!display->Screenshot(engine, options.screenshotPath, &error)) {
    std::fprintf(stderr, "%s: %s\n", Program().name.c_str(), error.c_str());
    code = 1;
  }
  // Quit is followed by one more tick, as in the windowed loop, where a tick also comes after the
  // quit request.
  if (engine.running()) {
    engine.Quit();
    engine.Tick(step);
  }
  return code;
}

}  // namespace dl

#pragma once
// What the app needs to put the game on screen: a window (or an offscreen context), drawing a
// frame of an Engine into it, window events (resize, full-screen toggle), the windowed frame
// loop and the one-frame screenshot run. Game code never sees any of this.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/DisplayOptions.h"

union SDL_Event;

namespace dl {

class Engine;
class GlContext;
class Renderer;

class GameDisplay {
 public:
  // A window as the options say, or (offscreen) a GL context with no visible window that
  // renders at the options' resolution. Null with a reason when no GL 3.3 context can be had.
  static std::unique_ptr<GameDisplay> Open(const DisplayOptions& options, const std::string& title,
                                           bool offscreen, std::string* error);
  ~GameDisplay();

  // Resize and F11 / Alt+Enter (full-screen toggle). Returns true when the event was the
  // display's alone (the toggle keys); the app still gives the rest to input.
  bool HandleEvent(const SDL_Event& event);

  // The size in window units (the units of mouse events and of the UI's screen size), and in
  // pixels of the back buffer (larger on high-DPI screens). Offscreen both are the resolution.
  glm::vec2 windowSize() const;
  glm::ivec2 pixelSize() const;

  // Draws the engine's frame and shows it; a frame that would show what the window already
  // shows is neither drawn nor swapped (swapped() says which it was).
  void Present(Engine& engine);
  bool swapped() const { return swapped_; }

  // What the options screen changes while the game runs.
  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  // Windowed only (a full-screen window keeps the screen's size); never larger than the screen
  // holds, so nothing of the game is out of reach.
  void SetWindowSize(int width, int height);
  // The largest window the screen it is on holds (its usable area, without panels); 0 x 0 when
  // the display does not say or there is no window.
  glm::ivec2 screenRoom() const;
  void SetVsync(bool on);
  bool vsync() const;
  // The display's refresh rate in Hz, 0 when it does not say.
  int refreshRate() const;
  // size x size RGBA pixels, top row first.
  void SetIcon(const std::vector<unsigned char>& rgba, int size);
  // Draws a frame at the display's pixel size and writes it as PNG.
  bool Screenshot(Engine& engine, const std::string& path, std::string* error);

  Renderer& renderer() { return *renderer_; }
  GlContext& context() { return *context_; }

 private:
  GameDisplay() = default;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Renderer> renderer_;
  DisplayOptions options_;
  bool offscreen_ = false;
  bool fullscreen_ = false;
  bool swapped_ = false;
};

// The windowed loop: every frame it polls SDL events (window close quits the game through the
// engine's quit path; a click on a full-screen test ad's close button presses it; other events
// go to `onEvent`, normally the input backend), ticks the engine by the real time passed
// (capped at 0.1 s so a stall does not jump the game), presents, and calls `afterPresent` (frame
// pacing). Returns when the engine has quit.
void RunWindowedLoop(Engine& engine, GameDisplay& display,
                     const std::function<void(const SDL_Event&)>& onEvent,
                     const std::function<void()>& afterPresent = {});

// The screenshot run: ticks the engine on fixed `step`s until `options.screenshotAt` seconds of
// game time (with `beforeTick` called before every step, for a script player), renders that
// frame offscreen at the options' resolution and writes `options.screenshotPath`. Then quits
// the engine through its normal path. Returns the exit code: 0, or 1 with a message on stderr
// when no GL context or no file could be had.
int RunScreenshot(Engine& engine, const DisplayOptions& options, float step,
                  const std::function<void(Engine&)>& beforeTick = {});

}  // namespace dl

#pragma once
// An SDL window with an OpenGL 3.3 core context (functions through libepoxy). The same class
// serves the offscreen case: with the offscreen video driver SDL makes the context through EGL
// without a display, and the window is never shown. Drawing goes to a Framebuffer there.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/Program.h"

struct SDL_Window;
union SDL_Event;

namespace dl {

struct WindowConfig {
  std::string title = Program().title;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // desktop full screen; uses the desktop size unless useSize is set
  bool useSize = true;
  bool vsync = true;
  bool resizable = true;
  // No visible window. When no video driver was chosen, picks SDL's offscreen driver so no
  // display is needed.
  bool offscreen = false;
};

class GlContext {
 public:
  // Returns null with a reason in *error when SDL video or a GL 3.3 core context is unavailable.
  static std::unique_ptr<GlContext> Create(const WindowConfig& config, std::string* error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  SDL_Window* window() const { return window_; }
  bool offscreen() const { return offscreen_; }
  void MakeCurrent();
  void Swap();
  // Pixels of the window's back buffer (differs from the window size on high-DPI screens).
  glm::ivec2 DrawableSize() const;
  // "llvmpipe (...) | 4.5 (Core Profile) Mesa ..."
  const std::string& description() const { return description_; }
  bool vsync() const { return vsync_; }

  // Switches between windowed and desktop full screen.
  void SetFullscreen(bool on);

 private:
  GlContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  bool vsync_ = false;
  std::string description_;
};

}  // namespace dl

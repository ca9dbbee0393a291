/*
 * Creates an SDL window with its OpenGL context, and wraps swapping, sizing and full screen around
 * them. Create works in a fixed order: video driver, GL attributes, window, context, version
 * check, swap interval. The finished object owns one reference to SDL's video subsystem, which the
 * destructor gives back.
 */
#include "platform/render/GlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace dl {

std::unique_ptr<GlContext> GlContext::Create(const WindowConfig& config, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<GlContext> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  // The hint has to come before video starts, because SDL picks its driver then. A running video
  // subsystem or a driver named in the environment takes precedence.
  if (config.offscreen && !SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video init failed");

  std::unique_ptr<GlContext> ctx(new GlContext());
  ctx->offscreen_ = config.offscreen;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // either.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.offscreen) {
    flags |= SDL_WINDOW_HIDDEN;
  } else {
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // With useSize SDL switches the display to the requested size; otherwise the window covers the
    // desktop at its present mode.
    if (config.fullscreen) flags |= config.useSize ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  const int w = config.offscreen ? 16 : config.width;  // offscreen frames go to an FBO
  const int h = config.offscreen ? 16 : config.height;
  ctx->window_ =
      SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!ctx->window_) {
    // The destructor quits the subsystem only if there is a window, so this path must do it
    // itself. Later failures leave the cleanup to the destructor.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("could not create a window");
  }
  ctx->context_ = SDL_GL_CreateContext(ctx->window_);
  if (!ctx->context_) return fail("could not create an OpenGL 3.3 core context");
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 or newer is needed";
    return nullptr;
  }
  // SDL returns 0 when an interval is accepted, so vsync_ tells whether either request succeeded,
  // not merely whether vsync was wanted. Offscreen contexts never swap and skip this.
  if (!config.offscreen) {
    // Adaptive vsync first: it tears a little instead of halving the frame rate on a late frame.
    if (config.vsync)
      ctx->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
      SDL_GL_SetSwapInterval(0);
  }
  ctx->description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + " | " +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return ctx;
}

GlContext::~GlContext() {
  // The context goes before the window it was made for.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void GlContext::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void GlContext::Swap() {
  if (!offscreen_) SDL_GL_SwapWindow(window_);
}

glm::ivec2 GlContext::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void GlContext::SetFullscreen(bool on) {
  if (!offscreen_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace dl

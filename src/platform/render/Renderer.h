#pragma once
// A whole frame of an engine: the 3D scene, then the UI, then the ad networks' overlays.
// Draws into an internal multisampled target and copies it to the window or reads it back.
// Needs a current GL context (GlContext); headless runs never create one.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Framebuffer.h"

namespace dl {

class Engine;
class SceneRenderer;
class UiRenderer;
class AdOverlayRenderer;

struct FrameStats {
  int drawCalls = 0;
  int cameras = 0;
  int particles = 0;
  int uiQuads = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool Init(std::string* error);

  // Draws the frame and copies it to framebuffer 0 (the window's back buffer).
  void DrawToWindow(Engine& engine, glm::ivec2 size);
  // Draws the frame and returns its pixels (top row first).
  PixelImage RenderToImage(Engine& engine, glm::ivec2 size);
  // Draws the frame into the internal target and leaves it bound.
  void Draw(Engine& engine, glm::ivec2 size);
  // Pixels of the last frame drawn (top row first).
  PixelImage ReadFrame();

  const FrameStats& stats() const { return stats_; }
  SceneRenderer& scene() { return *scene_; }
  UiRenderer& ui() { return *ui_; }

  int samples = 4;  // multisampling of the internal target; 0 turns it off
  // Drawn small in the top-left corner over everything when not empty (the frame-time display).
  std::string overlayText;

 private:
  void DrawOverlayText(glm::ivec2 size);
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<AdOverlayRenderer> ads_;
  Framebuffer target_;
  FrameStats stats_;
  bool ready_ = false;
};

}  // namespace dl

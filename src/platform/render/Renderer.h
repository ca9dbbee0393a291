#pragma once
// A whole frame of an engine: the 3D scene, then the UI, then the ad networks' overlays.
// Draws into an internal multisampled target and copies it to the window or reads it back.
// Needs a current GL context (GlContext); headless runs never create one.
#include <memory>
#include <string>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/render/Framebuffer.h"

namespace dl {

class RenderWorld;

class Engine;
class SceneRenderer;
class UiRenderer;
class AdOverlayRenderer;
struct ShownUi;

struct FrameStats {
  int drawCalls = 0;
  int cameras = 0;
  int particles = 0;
  int uiQuads = 0;
  long long keptSceneFrames = 0;  // 3D pictures copied instead of drawn, over the renderer's life
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Sets up what the UI needs. The 3D shaders are compiled by Prepare3D(), or by the first
  // frame with a 3D camera, so a first frame without 3D (a loading screen) does not wait for them.
  bool Init(std::string* error);
  // Compiles the 3D shaders now (the app calls it right after its first frame). False with
  // the driver's log when one does not build; the renderer then draws no 3D.
  bool Prepare3D(std::string* error);

  // Draws the frame and copies it to framebuffer 0 (the window's back buffer). False when the
  // frame would show what the window already shows: nothing was drawn and it needs no swap.
  // Without multisampling, a UI over a still 3D picture (a menu) redraws only where it changed.
  bool DrawToWindow(Engine& engine, glm::ivec2 size);
  // The window lost its picture (exposed, resized, shown again): the next frame draws it whole.
  void ForgetShownFrame() { shownValid_ = false; }
  // The picture the last frame over a still scene showed (empty when the last frame was not one).
  PixelImage ReadShownFrame();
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
  // The share of the output's width and height the 3D scene is drawn at (kMinRenderScale..1),
  // stretched up to fill it; the UI always draws at full resolution.
  float renderScale = 1.0f;
  static constexpr float kMinRenderScale = 0.5f;
  // Drawn small in the top-left corner over everything when not empty (the frame-time display).
  std::string overlayText;

 private:
  // What a frame is drawn from, looked at once a frame (see Renderer.cpp).
  struct FrameInputs;
  FrameInputs LookAt(Engine& engine, glm::ivec2 size, bool withSignature) const;
  void DrawOverlayText(glm::ivec2 size);
  // The frame into framebuffer `dest` (bound by the caller's choice: the target or the window).
  void DrawInto(Engine& engine, glm::ivec2 size, GLuint dest, const FrameInputs& in);
  void DrawScene(Engine& engine, glm::ivec2 size, GLuint dest, uint64_t signature);
  void DrawSceneOrKeep(Engine& engine, glm::ivec2 size, GLuint dest, uint64_t signature);
  // DrawToWindow over a 3D picture that has not changed since the last frame: false when the
  // frame is not one; `drawn` says whether anything changed.
  bool DrawOverStillScene(Engine& engine, glm::ivec2 size, const FrameInputs& in, bool* drawn);
  void TakeStats();
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<AdOverlayRenderer> ads_;
  Framebuffer target_;
  Framebuffer sceneTarget_;  // the 3D scene below full resolution
  Framebuffer kept_;         // the last 3D picture that repeated, while it goes on repeating
  uint64_t keptSignature_ = 0, lastSignature_ = 0;
  // Frames over a still scene: the scene's picture, the frame shown last and what drew its UI.
  Framebuffer stillScene_, shown_;
  std::unique_ptr<ShownUi> shownUi_;
  uint64_t stillCandidate_ = 0, stillSignature_ = 0;
  float stillScale_ = 1.0f;
  bool shownValid_ = false;
  bool scene3dReady_ = false, scene3dFailed_ = false;
  FrameStats stats_;
  bool ready_ = false;
};

}  // namespace dl

#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/adscreen/AdScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/AdOverlayRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Painter2D.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SceneSignature.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// Copies a whole picture of `size` pixels between framebuffers, then leaves `to` bound.
void CopyFrame(GLuint from, GLuint to, glm::ivec2 size) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, to);
}

}  // namespace

struct Renderer::Parts {
  Painter2D painter;
};

struct ShownUi {
  Painter2D::Frame frame;
};

// The ads the SDKs show and the 3D scene's signature (0 when not worked out, or when a full-screen
// ad covers the scene): both cost a walk over the frame's objects, and a window's frame asks both
// whether the picture stands still and, when it does not, draws from them.
struct Renderer::FrameInputs {
  ads::AdScreenModel ads;
  uint64_t signature = 0;
};

Renderer::FrameInputs Renderer::LookAt(Engine& engine, glm::ivec2 size, bool withSignature) const {
  FrameInputs in{ads::ShownAds(engine), 0};
  const RenderWorld* world = engine.FindSystem<RenderWorld>();
  if (withSignature && world && !in.ads.covered()) in.signature = SceneSignature(*world, size);
  return in;
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error) {
  if (ready_) return true;
  parts_ = std::make_unique<Parts>();
  shownUi_ = std::make_unique<ShownUi>();
  scene_ = std::make_unique<SceneRenderer>();
  if (!parts_->painter.Init(error)) return false;
  ui_ = std::make_unique<UiRenderer>(parts_->painter);
  ads_ = std::make_unique<AdOverlayRenderer>(parts_->painter);
  ready_ = true;
  return true;
}

bool Renderer::Prepare3D(std::string* error) {
  if (scene3dReady_) return true;
  if (scene3dFailed_) return false;
  std::string why;
  scene3dReady_ = scene_->Init(&why);
  if (!scene3dReady_) {
    scene3dFailed_ = true;
    Log::Write("render: 3D shaders did not build: " + why);
    if (error) *error = why;
    return false;
  }
  // Into the framebuffer frames go to (the variants depend on its format); the next frame
  // draws over the pixel.
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  scene_->WarmUp();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  return true;
}

void Renderer::Draw(Engine& engine, glm::ivec2 size) {
  size = glm::max(size, glm::ivec2(1));
  // A scene drawn smaller is stretched into the target, which a multisampled target refuses.
  const bool scaled = renderScale < 0.999f;
  const int targetSamples = scaled ? 0 : samples;
  if (!target_.Ensure(size.x, size.y, targetSamples) && targetSamples > 0) {
    samples = 0;  // a driver without multisampled targets still gets a picture
    target_.Ensure(size.x, size.y, 0);
  }
  // Only a full-size picture drawn without multisampling can be kept (see DrawSceneOrKeep).
  DrawInto(engine, size, target_.id(), LookAt(engine, size, samples == 0 && !scaled));
}

void Renderer::DrawScene(Engine& engine, glm::ivec2 size, GLuint dest, uint64_t signature) {
  // Cameras that only clear (a loading screen's) need no shader: the 3D ones wait for a frame
  // that draws meshes, particles or the sky.
  RenderWorld* world = engine.FindSystem<RenderWorld>();
  bool needsShaders = world && (!world->meshes().empty() || !world->particles().empty());
  if (world)
    for (const Camera* c : world->cameras()) needsShaders |= c->clearFlags == Camera::Clear::Sky;
  if (needsShaders && !scene3dReady_) Prepare3D(nullptr);
  if (needsShaders && !scene3dReady_) {
    glBindFramebuffer(GL_FRAMEBUFFER, dest);
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.05f, 0.06f, 0.07f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene_->ClearStats();
    return;
  }
  const float scale = std::clamp(renderScale, kMinRenderScale, 1.0f);
  if (scale >= 0.999f) {
    DrawSceneOrKeep(engine, size, dest, signature);
    return;
  }
  const glm::ivec2 small = glm::max(glm::ivec2(glm::round(glm::vec2(size) * scale)), glm::ivec2(1));
  if (!sceneTarget_.Ensure(small.x, small.y, samples) && samples > 0)
    sceneTarget_.Ensure(small.x, small.y, 0);
  sceneTarget_.Bind();
  scene_->Render(engine, small);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_.Resolve());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dest);
  glBlitFramebuffer(0, 0, small.x, small.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // The UI draws over the stretched picture without depth; clear what the blit left stale.
  glBindFramebuffer(GL_FRAMEBUFFER, dest);
  glViewport(0, 0, size.x, size.y);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawSceneOrKeep(Engine& engine, glm::ivec2 size, GLuint dest, uint64_t signature) {
  // A 3D picture made from the same things as the last two frames' (a level frozen under a
  // panel) is copied from the one kept then instead of drawn again.
  // (A multisampled target cannot be copied into, so it always draws.)
  if (samples != 0) signature = 0;
  if (signature && signature == keptSignature_) {
    CopyFrame(kept_.id(), dest, size);
    glViewport(0, 0, size.x, size.y);
    glClear(GL_DEPTH_BUFFER_BIT);
    ++stats_.keptSceneFrames;
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, dest);
  glViewport(0, 0, size.x, size.y);
  scene_->Render(engine, size);
  // Kept only once a picture repeats: frames of play never pay for the copy.
  if (signature && signature == lastSignature_ && kept_.Ensure(size.x, size.y, 0)) {
    CopyFrame(dest, kept_.id(), size);
    glBindFramebuffer(GL_FRAMEBUFFER, dest);
    keptSignature_ = signature;
  }
  lastSignature_ = signature;
}

void Renderer::DrawInto(Engine& engine, glm::ivec2 size, GLuint dest, const FrameInputs& in) {
  // A full-screen ad paints every pixel opaque: the level and its UI under it are not drawn.
  const ads::AdScreenModel& ads = in.ads;
  if (ads.covered()) {
    glBindFramebuffer(GL_FRAMEBUFFER, dest);
    glViewport(0, 0, size.x, size.y);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene_->ClearStats();
  } else {
    DrawScene(engine, size, dest, in.signature);
    // The 3D picture is shaded while the UI is laid out and queued (see SceneRenderer::DrawLit).
    glFlush();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, dest);
  glViewport(0, 0, size.x, size.y);
  Painter2D& p = parts_->painter;
  p.Begin(size);
  if (!ads.covered()) ui_->Render(engine, size);
  ads_->Render(ads, size);
  if (!overlayText.empty()) DrawOverlayText(size);
  p.End();
  TakeStats();
}

void Renderer::TakeStats() {
  const SceneStats& s = scene_->stats();
  stats_.drawCalls = s.drawCalls;
  stats_.cameras = s.cameras;
  stats_.particles = s.particles;
  stats_.uiQuads = parts_->painter.quads();
}

void Renderer::DrawOverlayText(glm::ivec2 size) {
  Font* font = Fonts::Regular();
  if (!font) return;
  Painter2D& p = parts_->painter;
  const float px = std::max(12.0f, size.y / 720.0f * 16.0f);
  TextStyle style;
  style.pixelSize = px;
  style.wrap = false;
  const glm::vec2 text = Painter2D::MeasureText(*font, overlayText, px);
  const glm::vec2 pad(px * 0.4f);
  // Bottom left: the corners up top hold the large banner and the menus' buttons.
  const glm::vec2 at(4.0f, size.y - 4.0f - text.y - 2.0f * pad.y);
  p.RoundedRect(at, at + text + 2.0f * pad, px * 0.3f, {0, 0, 0, 0.6f});
  p.Text(*font, overlayText, style, at + pad, text + pad, {0.85f, 1.0f, 0.85f, 1.0f});
}

bool Renderer::DrawToWindow(Engine& engine, glm::ivec2 size) {
  size = glm::max(size, glm::ivec2(1));
  if (samples == 0) {
    const FrameInputs in = LookAt(engine, size, true);
    bool drawn = true;
    if (DrawOverStillScene(engine, size, in, &drawn)) return drawn;
    shownValid_ = false;
    // Straight into the window's back buffer: no copy a frame, and no blit shader to compile.
    DrawInto(engine, size, 0, in);
    return true;
  }
  shownValid_ = false;
  Draw(engine, size);
  CopyFrame(target_.Resolve(), 0, size);
  return true;
}

bool Renderer::DrawOverStillScene(Engine& engine, glm::ivec2 size, const FrameInputs& in, bool* drawn) {
  // An idle menu redrew every pixel 60 times a second, a core or more on software GL. Its 3D
  // part (a camera's clear) stands still, so the frame keeps that picture and the last frame,
  // and redraws only the box where the UI's record differs from the last one's.
  const uint64_t signature = in.signature;
  // Only from the second frame of a still picture on: frames of play never pay for the copies.
  const bool still = signature && signature == stillCandidate_;
  stillCandidate_ = signature;
  if (!still) return false;
  // The scene's resolution (renderScale) is not in its signature: a change redraws it too.
  const bool whole = !shownValid_ || signature != stillSignature_ || renderScale != stillScale_;
  if (whole) {
    if (!stillScene_.Ensure(size.x, size.y, 0) || !shown_.Ensure(size.x, size.y, 0)) return false;
    DrawScene(engine, size, stillScene_.id(), signature);
    stillSignature_ = signature;
    stillScale_ = renderScale;
  }
  Painter2D& p = parts_->painter;
  p.Begin(size, true);
  ui_->Render(engine, size);
  ads_->Render(in.ads, size);
  if (!overlayText.empty()) DrawOverlayText(size);
  p.Record();
  TakeStats();
  const glm::ivec4 box =
      whole ? glm::ivec4(0, 0, size.x, size.y) : Painter2D::Changed(shownUi_->frame, p.frame());
  *drawn = box.z > box.x && box.w > box.y;
  if (!*drawn) return true;
  // The still picture under the box, then the UI clipped to it (GL rows count from the bottom).
  const int y0 = size.y - box.w, y1 = size.y - box.y;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, stillScene_.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shown_.id());
  glBlitFramebuffer(box.x, y0, box.z, y1, box.x, y0, box.z, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, shown_.id());
  p.Submit(&box);
  shownUi_->frame = p.frame();
  shownValid_ = true;
  CopyFrame(shown_.id(), 0, size);
  return true;
}

PixelImage Renderer::ReadShownFrame() {
  return shownValid_ ? shown_.ReadPixels() : PixelImage{};
}

PixelImage Renderer::RenderToImage(Engine& engine, glm::ivec2 size) {
  // The UI lays out for its screen size; a picture of another size gets its own layout.
  UiSystem* ui = engine.FindSystem<UiSystem>();
  const glm::vec2 before = ui ? ui->screenSize() : glm::vec2(0);
  if (ui) ui->SetScreenSize(glm::vec2(size));
  Draw(engine, size);
  if (ui) ui->SetScreenSize(before);
  return ReadFrame();
}

PixelImage Renderer::ReadFrame() {
  return target_.ReadPixels();
}

}  // namespace dl

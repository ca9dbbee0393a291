#include "platform/render/Renderer.h"

#include "platform/engine/Engine.h"
#include "platform/render/AdOverlayRenderer.h"
#include "platform/render/Font.h"
#include "platform/render/Painter2D.h"

#include <algorithm>
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/UiSystem.h"

namespace dl {

struct Renderer::Parts {
  Painter2D painter;
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error) {
  if (ready_) return true;
  parts_ = std::make_unique<Parts>();
  scene_ = std::make_unique<SceneRenderer>();
  if (!scene_->Init(error)) return false;
  if (!parts_->painter.Init(error)) return false;
  ui_ = std::make_unique<UiRenderer>(parts_->painter);
  ads_ = std::make_unique<AdOverlayRenderer>(parts_->painter);
  ready_ = true;
  return true;
}

void Renderer::Draw(Engine& engine, glm::ivec2 size) {
  size = glm::max(size, glm::ivec2(1));
  if (!target_.Ensure(size.x, size.y, samples) && samples > 0) {
    samples = 0;  // a driver without multisampled targets still gets a picture
    target_.Ensure(size.x, size.y, 0);
  }
  target_.Bind();
  scene_->Render(engine, size);
  Painter2D& p = parts_->painter;
  p.Begin(size);
  ui_->Render(engine, size);
  ads_->Render(engine, size);
  if (!overlayText.empty()) DrawOverlayText(size);
  p.End();
  const SceneStats& s = scene_->stats();
  stats_.drawCalls = s.drawCalls;
  stats_.cameras = s.cameras;
  stats_.particles = s.particles;
  stats_.uiQuads = p.quads();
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
  p.RoundedRect(glm::vec2(4), glm::vec2(4) + text + 2.0f * pad, px * 0.3f, {0, 0, 0, 0.6f});
  p.Text(*font, overlayText, style, glm::vec2(4) + pad, text + pad, {0.85f, 1.0f, 0.85f, 1.0f});
}

void Renderer::DrawToWindow(Engine& engine, glm::ivec2 size) {
  Draw(engine, size);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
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

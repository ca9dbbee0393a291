#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "platform/engine/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/Painter2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// The selectable an element's look answers to: on its own object (a button's image) or on
// its parent (a button's label).
const Selectable* OwnerSelectable(const GameObject& obj, bool allowParent) {
  if (auto* s = obj.GetComponent<Selectable>()) return s;
  if (allowParent && obj.parent()) return obj.parent()->GetComponent<Selectable>();
  return nullptr;
}

glm::vec2 Lerp2(glm::vec2 a, glm::vec2 b, float t) {
  return a + (b - a) * t;
}

// Point of the element's quad at fractions (fx, fy) of its rectangle, fy up.
struct QuadMap {
  std::array<glm::vec2, 4> c;  // bottom-left, top-left, top-right, bottom-right
  glm::vec2 At(float fx, float fy) const {
    const glm::vec2 bottom = Lerp2(c[0], c[3], fx);
    const glm::vec2 top = Lerp2(c[1], c[2], fx);
    return Lerp2(bottom, top, fy);
  }
};

// Where a ray from the centre of the unit square along `dir` leaves it, in fractions.
glm::vec2 SquareEdge(glm::vec2 dir) {
  const float m = std::max(std::abs(dir.x), std::abs(dir.y));
  return glm::vec2(0.5f) + dir / m * 0.5f;
}

}  // namespace

void UiRenderer::Render(Engine& engine, glm::ivec2 target) {
  UiSystem* ui = engine.FindSystem<UiSystem>();
  if (!ui) return;
  const glm::vec2 screen = ui->screenSize();
  const glm::vec2 k = glm::vec2(target) / glm::max(screen, glm::vec2(1.0f));
  for (const UiDrawItem& item : ui->BuildDrawList()) {
    if (auto* img = dynamic_cast<const Image*>(item.graphic))
      DrawImage(*img, item, k);
    else if (auto* txt = dynamic_cast<const Text*>(item.graphic)) {
      DrawText(*txt, item, k);
      const GameObject* parent = txt->gameObject()->parent();
      const InputField* field = parent ? parent->GetComponent<InputField>() : nullptr;
      if (field && field->focused() && field->textComponent.Get() == txt)
        DrawCaret(*txt, item, k, engine.time().realtime);
    }
  }
}

void UiRenderer::DrawImage(const Image& img, const UiDrawItem& item, glm::vec2 k) {
  QuadMap q;
  for (int i = 0; i < 4; ++i) q.c[i] = item.screenCorners[i] * k;
  const glm::vec2 xEdge = q.c[2] - q.c[1], yEdge = q.c[0] - q.c[1];
  const float w = glm::length(xEdge), h = glm::length(yEdge);
  if (w < 0.01f || h < 0.01f) return;  // closed panels rest at scale 0

  glm::vec4 color = img.color;
  const Selectable* sel = OwnerSelectable(*img.gameObject(), false);
  if (sel) color *= sel->CurrentTint();
  if (color.a <= 0.0f) return;

  const std::shared_ptr<Sprite>& sprite = img.activeSprite();
  glm::vec4 uv(0, 0, 1, 1);  // u0, v0, u1, v1 with v from the bottom
  if (sprite) uv = sprite->uv();

  // preserveAspect: fit the sprite's shape inside the rectangle, centred.
  float fx0 = 0, fy0 = 0, fx1 = 1, fy1 = 1;
  if (sprite && img.preserveAspect && sprite->rect().height > 0 && sprite->rect().width > 0) {
    const float sa = sprite->rect().width / sprite->rect().height, ra = w / h;
    if (sa > ra) {
      const float f = ra / sa;
      fy0 = 0.5f - f * 0.5f, fy1 = 0.5f + f * 0.5f;
    } else {
      const float f = sa / ra;
      fx0 = 0.5f - f * 0.5f, fx1 = 0.5f + f * 0.5f;
    }
  }
  auto posAt = [&](float fx, float fy) { return q.At(fx0 + (fx1 - fx0) * fx, fy0 + (fy1 - fy0) * fy); };
  // Texture rows are stored top first: v measured from the top is 1 - v.
  auto uvAt = [&](float fx, float fy) {
    return glm::vec2(uv.x + (uv.z - uv.x) * fx, 1.0f - (uv.y + (uv.w - uv.y) * fy));
  };
  const std::shared_ptr<Texture> tex = sprite ? sprite->texture() : nullptr;

  if (img.type == ImageType::Filled && img.fillMethod == FillMethod::Radial360) {
    const float fill = img.fillAmount();
    if (fill <= 0.0f) return;
    // Start direction by origin: bottom, right, top, left; the hand turns clockwise on screen
    // unless fillClockwise is off. Directions are in rectangle fractions, y up.
    static const glm::vec2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const glm::vec2 s = kStart[std::clamp(img.fillOrigin, 0, 3)];
    const float sign = img.fillClockwise ? -1.0f : 1.0f;  // clockwise is negative angle with y up
    const float a0 = std::atan2(s.y, s.x);
    const int steps = std::max(8, static_cast<int>(std::ceil(fill * 96)));
    std::vector<glm::vec2> pts{posAt(0.5f, 0.5f)};
    std::vector<glm::vec2> uvs{uvAt(0.5f, 0.5f)};
    for (int i = 0; i <= steps; ++i) {
      const float a = a0 + sign * glm::two_pi<float>() * fill * static_cast<float>(i) / steps;
      const glm::vec2 f = SquareEdge({std::cos(a), std::sin(a)});
      pts.push_back(posAt(f.x, f.y));
      uvs.push_back(uvAt(f.x, f.y));
    }
    painter_.Fan(pts, tex ? &uvs : nullptr, tex, color);
    return;
  }

  const glm::vec4 b = img.FillBounds();  // x0, y0, x1, y1 fractions, y up
  if (b.z <= b.x || b.w <= b.y) return;
  const std::array<glm::vec2, 4> corners = {posAt(b.x, b.y), posAt(b.x, b.w), posAt(b.z, b.w),
                                            posAt(b.z, b.y)};
  const bool axisAligned = std::abs(xEdge.y) < 0.01f && std::abs(yEdge.x) < 0.01f;
  if (!tex && sel && axisAligned && img.type == ImageType::Simple) {
    // Buttons and input fields without art get rounded corners, a hairline edge and a drop
    // shadow, so they read as things to press.
    const glm::vec2 lo = glm::min(corners[1], corners[3]), hi = glm::max(corners[1], corners[3]);
    const float px = item.scale * k.y;
    const float r = std::min(14.0f * px, (hi.y - lo.y) * 0.3f);
    if (sel->interactable && !sel->pressed())
      painter_.Shadow(lo + glm::vec2(0, 3 * px), hi + glm::vec2(0, 3 * px), r, 6 * px,
                      {0, 0, 0, 0.35f * color.a});
    glm::vec4 edge(color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, color.a);
    float edgeWidth = std::max(1.0f, 1.5f * px);
    // The field being typed into and the keyboard's focus wear an accent outline; the mouse's
    // hover a light one.
    const auto* field = dynamic_cast<const InputField*>(sel);
    if ((field && field->focused()) || (sel->interactable && sel->navFocused())) {
      edge = {0.96f, 0.7f, 0.24f, color.a};
      edgeWidth = std::max(2.0f, 3.0f * px);
    } else if (sel->highlighted()) {
      edge = {1.0f, 1.0f, 1.0f, 0.85f * color.a};
      edgeWidth = std::max(1.5f, 2.0f * px);
    }
    painter_.RoundedRect(lo, hi, r, color, edgeWidth, edge);
    return;
  }
  const std::array<glm::vec2, 4> uvs = {uvAt(b.x, b.y), uvAt(b.x, b.w), uvAt(b.z, b.w), uvAt(b.z, b.y)};
  painter_.Quad(corners, uvs, tex, color);
  if (sel && axisAligned && sel->interactable && sel->navFocused()) {
    // Pictures of buttons get a frame for the keyboard's focus.
    const glm::vec2 lo = glm::min(corners[1], corners[3]), hi = glm::max(corners[1], corners[3]);
    const float px = item.scale * k.y;
    painter_.RoundedRect(lo - 3 * px, hi + 3 * px, 8 * px, glm::vec4(0.0f), std::max(2.0f, 3.0f * px),
                         {0.96f, 0.7f, 0.24f, 1.0f});
  }
}

void UiRenderer::DrawText(const Text& txt, const UiDrawItem& item, glm::vec2 k) {
  if (txt.text.empty()) return;
  Font* font = txt.bold ? Fonts::Bold() : Fonts::Regular();
  if (!font) return;
  QuadMap q;
  for (int i = 0; i < 4; ++i) q.c[i] = item.screenCorners[i] * k;
  const glm::vec2 xEdge = q.c[2] - q.c[1], yEdge = q.c[0] - q.c[1];
  const float w = glm::length(xEdge), h = glm::length(yEdge);
  const glm::vec2 size = item.layout.rect.size();
  if (w < 0.5f || h < 0.5f || size.x <= 0.0f || size.y <= 0.0f) return;

  glm::vec4 color = txt.color;
  if (const Selectable* sel = OwnerSelectable(*txt.gameObject(), true); sel && !sel->interactable)
    color.a *= 0.5f;
  if (color.a <= 0.0f) return;

  // Bake at the size the text has at rest on this canvas; a running scale tween scales the
  // glyph quads instead of baking a new atlas every frame.
  const float rest = item.scale * k.y;          // window pixels per canvas unit
  const float animScale = w / (size.x * rest);  // the element's own scale (tweens)
  if (animScale < 0.02f) return;
  TextStyle style;
  style.pixelSize = static_cast<float>(txt.fontSize) * rest;
  // TextAnchor runs row by row (upper, middle, lower), each left, centre, right.
  static constexpr TextHAlign kColumns[] = {TextHAlign::Left, TextHAlign::Center, TextHAlign::Right};
  static constexpr TextVAlign kRows[] = {TextVAlign::Top, TextVAlign::Middle, TextVAlign::Bottom};
  const int anchor = static_cast<int>(txt.alignment);
  style.hAlign = kColumns[anchor % 3];
  style.vAlign = kRows[(anchor / 3) % 3];
  style.wrap = true;
  const glm::vec2 box = size * rest;
  painter_.Text(*font, txt.text, style, q.c[1], box, color, xEdge / w, yEdge / h, animScale);
}

void UiRenderer::DrawCaret(const Text& txt, const UiDrawItem& item, glm::vec2 k, double realtime) {
  // Blinks on real time, so it keeps blinking in a paused game.
  if (std::fmod(realtime, 1.0) >= 0.5) return;
  Font* font = txt.bold ? Fonts::Bold() : Fonts::Regular();
  if (!font) return;
  QuadMap q;
  for (int i = 0; i < 4; ++i) q.c[i] = item.screenCorners[i] * k;
  const glm::vec2 xEdge = q.c[2] - q.c[1], yEdge = q.c[0] - q.c[1];
  const float w = glm::length(xEdge), h = glm::length(yEdge);
  const glm::vec2 size = item.layout.rect.size();
  if (w < 1.0f || h < 1.0f || size.x <= 0.0f) return;
  const float rest = item.scale * k.y;
  const float px = static_cast<float>(txt.fontSize) * rest;
  const float textW = txt.text.empty() ? 0.0f : Painter2D::MeasureText(*font, txt.text, px).x;
  float x = 0.0f;
  switch (txt.alignment) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      x = (w + textW) * 0.5f;
      break;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      x = w;
      break;
    default:
      x = textW;
      break;
  }
  x = std::min(x + 2.0f, w - 1.0f);
  const float lineH = font->Atlas(px).lineHeight();
  const float y0 = std::max(0.0f, (h - lineH) * 0.5f), y1 = std::min(h, y0 + lineH);
  const glm::vec2 ux = xEdge / w, uy = yEdge / h;
  const float cw = std::max(1.0f, 2.0f * rest);
  painter_.Quad({q.c[1] + ux * x + uy * y1, q.c[1] + ux * x + uy * y0, q.c[1] + ux * (x + cw) + uy * y0,
                 q.c[1] + ux * (x + cw) + uy * y1},
                {glm::vec2(0), glm::vec2(0), glm::vec2(0), glm::vec2(0)}, nullptr, txt.color);
}

}  // namespace dl

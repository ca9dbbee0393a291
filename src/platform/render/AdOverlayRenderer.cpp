/*
 * Paints the simulated ads over a target of a given pixel size, from a model passed in or read
 * from the engine on the spot. Banners that are on screen go first, then full-screen ads in list
 * order, all through painter_, the only state held here. The main boxes and the buttons come from
 * AdOverlayLayout; details inside an ad are fractions of its box or multiples of a screen scale.
 * Fonts can be null, so text is drawn only after a check.
 */
#include "platform/render/AdOverlayRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/AdOverlayLayout.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Painter2D.h"

namespace dl {
namespace {

constexpr glm::vec4 kCard = Rgb(0xFFFFFF);
constexpr glm::vec4 kInk = Rgb(0x202124);
constexpr glm::vec4 kInkSoft = Rgb(0x5F6368);
constexpr glm::vec4 kBorder = Rgb(0xDADCE0);
constexpr glm::vec4 kBadge = Rgb(0xFBBC04);
constexpr glm::vec4 kBackdrop = Rgb(0x0E1116);

// Whatever is not network A is drawn as B, here, in NetworkName and in the strip banner's letter,
// so a third network needs a change in all three places.
glm::vec4 Accent(ads::AdNetworkId n) {
  return n == ads::AdNetworkId::A ? Rgb(0x1A73E8) : Rgb(0x0F8B8D);
}
const char* NetworkName(ads::AdNetworkId n) {
  return n == ads::AdNetworkId::A ? "Network A" : "Network B";
}

// One-line text: wrapping is off and shrinking on, because the boxes below have fixed heights and
// a unit name can have any length.
TextStyle Style(float px, TextHAlign h = TextHAlign::Left, TextVAlign v = TextVAlign::Middle) {
  TextStyle s;
  s.pixelSize = px;
  s.hAlign = h;
  s.vAlign = v;
  s.wrap = false;
  s.shrinkToFit = true;
  return s;
}

}  // namespace

void AdOverlayRenderer::Render(Engine& engine, glm::ivec2 target) {
  Render(ads::ShownAds(engine), target);
}

void AdOverlayRenderer::Render(const ads::AdScreenModel& model, glm::ivec2 target) {
  const glm::vec2 screen(target);
  for (const ads::BannerModel& b : model.banners)
    if (b.onScreen()) DrawBanner(b, screen);
  // Each full-screen ad starts by filling the whole target, so it covers the banners and the ads
  // before it, and the last in the list ends up on top.
  for (const ads::FullscreenAdModel& ad : model.fullscreen) DrawFullscreen(ad, screen);
}

// The plate is as wide as the measured text plus 0.7 of its height: at h = 34 the text is about 21
// pixels high and gets 23.8 pixels of room across. Without the bold font there is no width to
// measure, so the plate is left out too.
void AdOverlayRenderer::TestAdBadge(glm::vec2 tl, float h) {
  Font* bold = Fonts::Bold();
  if (!bold) return;
  const float px = h * 0.62f;
  const float w = Painter2D::MeasureText(*bold, "Test ad", px).x + h * 0.7f;
  painter_.RoundedRect(tl, tl + glm::vec2(w, h), h * 0.22f, kBadge);
  painter_.Text(*bold, "Test ad", Style(px, TextHAlign::Center), tl, {w, h}, kInk);
}

void AdOverlayRenderer::DrawBanner(const ads::BannerModel& b, glm::vec2 screen) {
  const ads::AdRect r = BannerScreenRect(b, screen);
  if (r.w < 2 || r.h < 2) return;
  Font* reg = Fonts::Regular();
  Font* bold = Fonts::Bold();
  const glm::vec2 lo(r.x, r.y), hi(r.x + r.w, r.y + r.h);
  const glm::vec4 accent = Accent(b.network);
  painter_.Shadow(lo + glm::vec2(0, 2), hi + glm::vec2(0, 2), 4, 6, {0, 0, 0, 0.35f});
  painter_.RoundedRect(lo, hi, 4, kCard, 1.0f, kBorder);
  const std::string size = std::to_string(b.size.width) + "x" + std::to_string(b.size.height);
  // The shape of the box picks the design, not the banner's type: 320 x 50 gives 50 > 160, a
  // strip, and 300 x 250 gives 250 > 150, the large one.
  const bool large = r.h > r.w * 0.5f;
  if (!large) {
    // A strip: icon, two lines of text, a call to action.
    const float pad = r.h * 0.14f, icon = r.h - 2 * pad;
    painter_.RoundedRect(lo + pad, lo + pad + icon, icon * 0.2f, accent);
    if (bold)
      painter_.Text(*bold, b.network == ads::AdNetworkId::A ? "A" : "B",
                    Style(icon * 0.6f, TextHAlign::Center), lo + pad, {icon, icon}, kCard);
    // Here cta only reserves room so the text stops before the button. In a 320 x 50 box pad is 7
    // and icon 36, so text starts at 50, cta is min(70.4, 80) = 70.4 and tw is 320 - 50 - 70.4 -
    // 14 = 185.6.
    const float tx = lo.x + pad * 2 + icon, cta = std::min(r.w * 0.22f, r.h * 1.6f);
    const float tw = hi.x - tx - cta - pad * 2;
    const float badgeH = r.h * 0.3f;
    TestAdBadge({tx, lo.y + pad}, badgeH);
    if (reg)
      painter_.Text(*reg, std::string("Nice job! This is a ") + size + " test banner.", Style(r.h * 0.24f),
                    {tx, lo.y + pad + badgeH + r.h * 0.04f}, {tw, r.h * 0.36f}, kInk);
    // The button is drawn at the rectangle from the shared layout, so that the picture and the
    // click area can't drift apart.
    const ads::AdRect cr = BannerButtonRect(b, screen);
    const glm::vec2 c0(cr.x, cr.y), c1(cr.x + cr.w, cr.y + cr.h);
    painter_.RoundedRect(c0, c1, (c1.y - c0.y) * 0.5f, accent);
    if (bold) painter_.Text(*bold, "OPEN", Style(r.h * 0.22f, TextHAlign::Center), c0, c1 - c0, kCard);
    return;
  }
  // A medium rectangle: picture, headline, body, call to action.
  const float pad = r.w * 0.05f;
  const float picH = r.h * 0.5f;
  const glm::vec2 p0 = lo + pad, p1(hi.x - pad, lo.y + pad + picH);
  painter_.RoundedRect(p0, p1, 4, accent * glm::vec4(0.85f, 0.85f, 0.85f, 1.0f));
  // A simple landscape in the picture so it reads as an ad image, not a hole.
  const float hz = p0.y + (p1.y - p0.y) * 0.62f;
  // Seen from the first point, the bottom left corner, the others follow in steady turning order.
  // Keep that when moving points: the skyline has a dent, and triangles fanned from that corner
  // would otherwise overlap.
  painter_.Fan({{p0.x, p1.y},
                {p0.x, hz},
                {p0.x + (p1.x - p0.x) * 0.35f, p0.y + (p1.y - p0.y) * 0.35f},
                {p0.x + (p1.x - p0.x) * 0.6f, hz},
                {p1.x, hz + (p1.y - p0.y) * 0.1f},
                {p1.x, p1.y}},
               nullptr, nullptr, accent * glm::vec4(0.55f, 0.55f, 0.55f, 1.0f));
  // A round sun: both sides are a tenth of the picture's width and the radius is half of that. A
  // picture 270 wide gives a 27 pixel box with radius 13.5.
  painter_.RoundedRect({p1.x - (p1.x - p0.x) * 0.22f, p0.y + (p1.y - p0.y) * 0.14f},
                       {p1.x - (p1.x - p0.x) * 0.12f, p0.y + (p1.y - p0.y) * 0.14f + (p1.x - p0.x) * 0.1f},
                       (p1.x - p0.x) * 0.05f, Rgb(0xFFE082));
  TestAdBadge(p0 + glm::vec2(6, 6), r.h * 0.075f);
  const float ty = p1.y + pad * 0.8f;
  if (bold)
    painter_.Text(*bold, "Test ad headline", Style(r.h * 0.075f), {p0.x, ty}, {r.w - 2 * pad, r.h * 0.09f},
                  kInk);
  if (reg)
    painter_.Text(*reg, std::string(NetworkName(b.network)) + " \xC2\xB7 " + size + " large banner",
                  Style(r.h * 0.055f), {p0.x, ty + r.h * 0.1f}, {r.w - 2 * pad, r.h * 0.07f}, kInkSoft);
  const ads::AdRect cr = BannerButtonRect(b, screen);
  const glm::vec2 c0(cr.x, cr.y), c1(cr.x + cr.w, cr.y + cr.h);
  painter_.RoundedRect(c0, c1, 6, accent);
  if (bold) painter_.Text(*bold, "INSTALL", Style(r.h * 0.06f, TextHAlign::Center), c0, c1 - c0, kCard);
}

void AdOverlayRenderer::DrawFullscreen(const ads::FullscreenAdModel& ad, glm::vec2 screen) {
  Font* reg = Fonts::Regular();
  Font* bold = Fonts::Bold();
  const FullscreenAdLayout l = LayoutFullscreenAd(ad, screen);
  // Scale against a 1280 x 720 layout, taking the tighter side: 1920 x 1080 gives 1.5 and 1280 x
  // 1080 gives 1. The floor of 0.5 keeps text and corners from shrinking further, so 320 x 200
  // gives 0.5 and not 0.25.
  const float u = std::max(0.5f, std::min(screen.x / 1280.0f, screen.y / 720.0f));
  const glm::vec4 accent = Accent(ad.network);
  const bool rewarded = ad.kind == ads::AdKind::Rewarded;
  painter_.Rect({0, 0}, screen, kBackdrop);

  // The ad itself: a picture (interstitial) or a playing video (rewarded).
  const glm::vec2 c0(l.content.x, l.content.y), c1(l.content.x + l.content.w, l.content.y + l.content.h);
  painter_.Shadow(c0 + glm::vec2(0, 6 * u), c1 + glm::vec2(0, 6 * u), 12 * u, 24 * u, {0, 0, 0, 0.6f});
  painter_.RoundedRect(c0, c1, 12 * u, rewarded ? Rgb(0x16202C) : kCard);
  const glm::vec2 cs = c1 - c0;
  if (rewarded) {
    // Bands that drift with the video's clock, so a paused frame shows where the video is.
    const int bands = 7;
    const float t = static_cast<float>(ad.elapsed);
    for (int i = 0; i < bands; ++i) {
      // The bands start a seventh apart and wrap at 1, each crossing in 1 / 0.08 = 12.5 seconds.
      // The travel below leaves out the band's own width and both margins, so a band stays inside
      // the video area at either end.
      const float phase = std::fmod(static_cast<float>(i) / bands + t * 0.08f, 1.0f);
      const float x = c0.x + 12 * u + phase * (cs.x - 24 * u - cs.x * 0.08f);
      const float hgt = cs.y * (0.25f + 0.35f * (0.5f + 0.5f * std::sin(i * 1.7f + t * 1.3f)));
      painter_.RoundedRect(
          {x, c1.y - 16 * u - hgt}, {x + cs.x * 0.08f, c1.y - 16 * u}, 6 * u,
          glm::mix(accent, Rgb(0x34A853), static_cast<float>(i) / bands) * glm::vec4(1, 1, 1, 0.85f));
    }
    if (bold)
      painter_.Text(*bold, ad.videoEnded ? "Reward earned!" : "Rewarded video",
                    Style(44 * u, TextHAlign::Center), c0 + glm::vec2(0, cs.y * 0.12f), {cs.x, 60 * u},
                    kCard);
    if (reg)
      painter_.Text(*reg, std::string(NetworkName(ad.network)) + " \xC2\xB7 " + ad.unit,
                    Style(22 * u, TextHAlign::Center), c0 + glm::vec2(0, cs.y * 0.12f + 64 * u),
                    {cs.x, 30 * u}, Rgb(0xB0BEC5));
  } else {
    const glm::vec2 pic1(c1.x - 16 * u, c0.y + cs.y * 0.62f);
    painter_.RoundedRect(c0 + 16 * u, pic1, 8 * u, accent);
    painter_.Fan({{c0.x + 16 * u, pic1.y},
                  {c0.x + 16 * u, pic1.y - cs.y * 0.18f},
                  {c0.x + cs.x * 0.35f, c0.y + cs.y * 0.22f},
                  {c0.x + cs.x * 0.62f, pic1.y - cs.y * 0.12f},
                  {pic1.x, pic1.y - cs.y * 0.2f},
                  {pic1.x, pic1.y}},
                 nullptr, nullptr, accent * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
    // The title's box ends 16 + 52 = 68 units under the picture, just above the second line at 70.
    if (bold)
      painter_.Text(*bold, "Interstitial test ad", Style(40 * u), {c0.x + 24 * u, pic1.y + 16 * u},
                    {cs.x * 0.6f, 52 * u}, kInk);
    if (reg)
      painter_.Text(*reg, std::string(NetworkName(ad.network)) + " \xC2\xB7 " + ad.unit, Style(22 * u),
                    {c0.x + 24 * u, pic1.y + 70 * u}, {cs.x * 0.6f, 30 * u}, kInkSoft);
    const glm::vec2 b0(l.action.x, l.action.y), b1(l.action.x + l.action.w, l.action.y + l.action.h);
    painter_.RoundedRect(b0, b1, 30 * u, accent);
    if (bold) painter_.Text(*bold, "LEARN MORE", Style(24 * u, TextHAlign::Center), b0, b1 - b0, kCard);
  }
  TestAdBadge(c0 + glm::vec2(16 * u, 16 * u + (rewarded ? 0 : cs.y * 0.0f)), 34 * u);

  const glm::vec2 cb0(l.closeButton.x, l.closeButton.y),
      cb1 = cb0 + glm::vec2(l.closeButton.w, l.closeButton.h);
  if (rewarded) {
    painter_.Rect({l.progress.x, l.progress.y}, {l.progress.x + l.progress.w, l.progress.y + l.progress.h},
                  Rgb(0x37474F));
    // A video without a duration counts as fully played, which also avoids dividing by zero; 7.5
    // of 30 seconds fills a quarter of the bar.
    const float played =
        ad.duration > 0 ? std::clamp(static_cast<float>(ad.elapsed / ad.duration), 0.0f, 1.0f) : 1;
    painter_.Rect({l.progress.x, l.progress.y},
                  {l.progress.x + l.progress.w * played, l.progress.y + l.progress.h}, Rgb(0xFBBC04));
    // While the video runs, this branch draws everything left to draw and returns, so the round
    // close button below waits for the end. The tiny amount taken off before rounding up absorbs
    // floating-point error: 4.2 shows 5, but 5.0000001 shows 5 and not 6.
    if (!ad.videoEnded) {
      // Seconds left, rounded up so "1" shows until the very end.
      const int secs = static_cast<int>(std::ceil(std::max(0.0, ad.remaining) - 1e-6));
      const glm::vec2 d0(l.countdown.x, l.countdown.y), d1 = d0 + glm::vec2(l.countdown.w, l.countdown.h);
      painter_.RoundedRect(d0, d1, l.countdown.w * 0.5f, {0, 0, 0, 0.6f}, 3 * u, Rgb(0xFBBC04));
      if (bold)
        painter_.Text(*bold, std::to_string(secs), Style(28 * u, TextHAlign::Center), d0, d1 - d0, kCard);
      if (reg)
        painter_.Text(*reg, "Reward in " + std::to_string(secs) + " s", Style(20 * u, TextHAlign::Right),
                      {d0.x - 260 * u, d0.y}, {250 * u, l.countdown.h}, Rgb(0xECEFF1));
      // Skip takes the same rectangle as the later close button, so only one of the two may be
      // drawn in a frame.
      if (ad.closable) {
        painter_.RoundedRect(cb0, cb1, 8 * u, {0, 0, 0, 0.65f}, 2 * u, Rgb(0xECEFF1));
        if (bold)
          painter_.Text(*bold, "Skip \xC2\xBB", Style(26 * u, TextHAlign::Center), cb0, cb1 - cb0, kCard);
      }
      return;
    }
  } else if (!ad.closable) {
    // Close comes after a few seconds; show how long.
    const glm::vec2 d0(l.countdown.x, l.countdown.y), d1 = d0 + glm::vec2(l.countdown.w, l.countdown.h);
    painter_.RoundedRect(d0, d1, l.countdown.w * 0.5f, {0, 0, 0, 0.6f}, 2 * u, Rgb(0x9AA0A6));
    return;
  }
  // Reached by an interstitial that may be closed now, or by a rewarded video that has ended.
  if (ad.closable) {
    painter_.RoundedRect(cb0, cb1, l.closeButton.w * 0.5f, {0, 0, 0, 0.7f}, 2 * u, Rgb(0xECEFF1));
    // These bytes are U+2715, which has to stay in the Codepoints list of Font.cpp:
    // FontAtlas::Find answers with the replacement character for a symbol that was not baked.
    if (bold) painter_.Text(*bold, "\xE2\x9C\x95", Style(30 * u, TextHAlign::Center), cb0, cb1 - cb0, kCard);
  }
}

}  // namespace dl

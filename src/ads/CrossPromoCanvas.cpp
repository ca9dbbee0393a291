/*
 * Builds the panel's widget tree in code and returns its root. A pixel loop paints the default
 * picture, and later builds share the resulting sprite. The order in which the panel's children
 * are created fixes the indexes used to find them, so a new element belongs after the title.
 */
#include "ads/CrossPromoCanvas.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UiFactory.h"

namespace {

// The template's own picture: a night sky over a row of rooftops, drawn once per run.
std::shared_ptr<dl::Sprite> TemplatePicture() {
  static const std::shared_ptr<dl::Sprite> sprite = [] {
    constexpr int kW = 256, kH = 128;
    auto tex = dl::Texture::Create(kW, kH);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Integer division makes the steps: 32-pixel blocks cycle through three heights, and every
        // other 9-pixel strip is shifted by 6 rows. At x = 50 this gives 84 + 14 - 6 = 92; the
        // edge stays within 78 to 112.
        const int roof = 84 + 14 * ((x / 32) % 3) - 6 * ((x / 9) % 2);
        glm::u8vec4 c;
        if (y > roof) {
          c = {18, 14, 20, 255};
        } else if ((x - 190) * (x - 190) + (y - 34) * (y - 34) < 260) {
          // A disc of radius about 16 around (190, 34). Its last row is 50, so it never meets a
          // roof.
          c = {236, 228, 190, 255};
        } else {
          // Sky rows end at 112, so shade + 50 peaks at 192 and fits a byte.
          const int shade = 30 + y;
          c = {static_cast<uint8_t>(shade + 50), static_cast<uint8_t>(shade / 3),
               static_cast<uint8_t>(shade / 2), 255};
        }
        tex->SetPixel(x, y, c);
      }
    }
    return dl::Sprite::FromTexture(tex);
  }();
  return sprite;
}

void WhiteLabel(dl::Button* b) {
  if (auto* t = b->gameObject()->GetComponentInChildren<dl::Text>(true)) {
    t->color = glm::vec4(1.0f);
    t->bold = true;
  }
}

}  // namespace

dl::GameObject* BuildCrossPromoCanvas(dl::Engine& e) {
  // Above the screens and their pop-ups, below nothing of the game's.
  dl::GameObject* root = dl::ui::CreateCanvas(e, "CrossPromoCanvas", 50);

  dl::Image* backdrop = dl::ui::CreateImage(e, root, "CrossPromoPanel", {0.5f, 0.5f}, {0, 0}, {0, 0},
                                            {0.02f, 0.02f, 0.04f, 0.82f});
  backdrop->gameObject()->GetComponent<dl::RectTransform>()->Stretch();
  dl::GameObject* panel = backdrop->gameObject();

  dl::Image* picture = dl::ui::CreateImage(e, panel, "CampaignImage", {0.5f, 0.5f}, {0, 20}, {640, 320});
  picture->sprite = TemplatePicture();
  // The template picture is 2:1 like its 640 x 320 box; this matters for campaign pictures of
  // another shape.
  picture->preserveAspect = true;

  dl::Button* close = dl::ui::CreateButton(e, panel, "CrossPromoCloseButton", {0.5f, 0.5f}, {360, 230},
                                           {72, 72}, "X", {0.85f, 0.2f, 0.18f, 1.0f});
  close->gameObject()->SetActive(false);
  WhiteLabel(close);

  dl::Button* download = dl::ui::CreateButton(e, panel, "CrossPromoDownloadButton", {0.5f, 0.5f}, {0, -210},
                                              {360, 84}, "DOWNLOAD", {0.25f, 0.75f, 0.3f, 1.0f});
  WhiteLabel(download);

  dl::Text* title = dl::ui::CreateText(e, panel, "CampaignTitle", {0.5f, 0.5f}, {0, 230}, {620, 60}, "", 40);
  title->color = glm::vec4(1.0f);
  title->bold = true;

  dl::Text* heading = dl::ui::CreateText(e, panel, "CrossPromoHeading", {0.5f, 1.0f}, {0, -24}, {600, 40},
                                         "YOU MAY ALSO LIKE", 26);
  heading->color = {0.85f, 0.85f, 0.85f, 1.0f};
  return root;
}

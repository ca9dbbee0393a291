/*
 * Lays out the loading screen from back to front, then hands the parts that change to a
 * LoadingScriptHandler, which is why the handler is created last. The bar and the percentage both
 * start at zero and nothing here advances them. The only state kept between builds is the tip
 * counter, which moves on by one each time the screen is built.
 */
#include "scenes/LoadingScreenUi.h"

#include <string>

#include "menus/LoadingScriptHandler.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/MainMenuArt.h"
#include "scenes/MainMenuWidgets.h"
#include "scenes/MenuContent.h"

namespace {

// Only mmui::Label is imported, so these names mean the constants here and not the ones of the
// same name in mmui.
constexpr glm::vec4 kBackground{0.1f, 0.05f, 0.06f, 1.0f};
constexpr glm::vec4 kRed{0.72f, 0.12f, 0.1f, 1.0f};
constexpr glm::vec4 kTrack{0.05f, 0.04f, 0.05f, 0.85f};
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kMuted{0.78f, 0.76f, 0.74f, 1.0f};

using mmui::Label;

// Each loading screen of a run shows the next tip.
const std::string& NextTip() {
  // The counter outlives the call and wraps with the modulo: three tips come as 0, 1, 2, 0. The
  // list must hold at least one tip, as a modulo by zero is undefined.
  static size_t next = 0;
  const auto& tips = MenuContent::Shared().loadingTips;
  return tips[next++ % tips.size()];
}

}  // namespace

void BuildLoadingScreenUi(dl::Engine& e, std::shared_ptr<GameData> record) {
  dl::GameObject* cam = e.CreateObject("MainCamera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<dl::Camera>();
  camera->clearFlags = dl::Camera::Clear::SolidColor;
  camera->backgroundColor = kBackground;

  dl::GameObject* canvas = dl::ui::CreateCanvas(e, "LoadingCanvas");
  dl::Image* sky = dl::ui::CreateImage(e, canvas, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0});
  sky->sprite = mainmenuart::NightSky();
  sky->gameObject()->GetComponent<dl::RectTransform>()->Stretch();
  sky->raycastTarget = false;
  // Anchored at fractions of the canvas, so the moon keeps to the upper right whatever the
  // window's shape.
  dl::Image* moon =
      dl::ui::CreateImage(e, canvas, "Moon", {0.86f, 0.8f}, {0, 0}, {200, 200}, {0.85f, 0.3f, 0.22f, 1});
  moon->sprite = mainmenuart::Moon();
  moon->raycastTarget = false;
  dl::Image* skyline = dl::ui::CreateImage(e, canvas, "Skyline", {0.5f, 0.0f}, {0, 0}, {0, 200});
  skyline->sprite = mainmenuart::Skyline();
  // The picture is white, so this tint turns it into a near-black silhouette against the sky.
  skyline->color = {0.02f, 0.01f, 0.02f, 1.0f};
  skyline->raycastTarget = false;
  auto* skylineRt = skyline->gameObject()->GetComponent<dl::RectTransform>();
  // Anchoring to both bottom corners makes the zero width mean the full canvas width; the height
  // stays 200.
  skylineRt->anchorMin = {0.0f, 0.0f};
  skylineRt->anchorMax = {1.0f, 0.0f};

  // Below the large banner's top-left corner at every window shape.
  dl::Text* title = Label(e, canvas, "Title", {0.5f, 0.5f}, {0, 40}, {640, 130}, "DEADLINE", 120, kRed, true);
  dl::Text* logo =
      Label(e, canvas, "Logo", {0.5f, 0.5f}, {0, -40}, {640, 40}, "Z O M B I E   S H O O T E R", 28, kMuted);

  dl::Image* track = dl::ui::CreateImage(e, canvas, "LoadingBar", {0.5f, 0.0f}, {0, 150}, {720, 26}, kTrack);
  track->raycastTarget = false;
  // Smaller than the track by 8 units each way, which leaves a 4-unit rim of the track visible
  // around it.
  dl::Image* fill =
      dl::ui::CreateImage(e, track->gameObject(), "LoadingBarFill", {0.5f, 0.5f}, {0, 0}, {712, 18}, kRed);
  // A filled image shows part of itself instead of being resized: an amount of 0.5 would show 356
  // of its 712 units.
  fill->type = dl::ImageType::Filled;
  fill->fillMethod = dl::FillMethod::Horizontal;
  fill->SetFillAmount(0.0f);
  fill->raycastTarget = false;

  dl::Image* spinner =
      dl::ui::CreateImage(e, canvas, "LoadingSpinner", {0.5f, 0.0f}, {-330, 202}, {40, 40}, kWhite);
  spinner->sprite = mainmenuart::SpinnerRing();
  // It turns about its centre.
  auto* spinnerRt = spinner->gameObject()->GetComponent<dl::RectTransform>();
  spinnerRt->pivot = {0.5f, 0.5f};
  // Moving the pivot from the bottom edge to the centre would drop the ring by half its height of
  // 40. Raising y from 202 to 222 keeps it between 202 and 242, level with the labels.
  spinnerRt->anchoredPosition.y += 20.0f;
  spinner->raycastTarget = false;
  Label(e, canvas, "LoadingLabel", {0.5f, 0.0f}, {-160, 202}, {280, 40}, "LOADING", 28, kWhite, true)
      ->alignment = dl::TextAnchor::MiddleLeft;
  dl::Text* percent =
      Label(e, canvas, "LoadingPercent", {0.5f, 0.0f}, {290, 202}, {140, 40}, "0 %", 28, kWhite, true);
  // Right alignment keeps the percent sign still while the number gains digits. The label's right
  // edge, 290 + 70 = 360, meets the end of the 720-unit bar.
  percent->alignment = dl::TextAnchor::MiddleRight;
  Label(e, canvas, "LoadingTip", {0.5f, 0.0f}, {0, 96}, {1000, 36}, "TIP: " + NextTip(), 24, kMuted);

  auto* handler = e.CreateObject("LoadingScriptHandler")->AddComponent<LoadingScriptHandler>();
  // The record is moved away here, so the parameter must not be used after this line.
  handler->Gdata = std::move(record);
  handler->title = title->gameObject();
  handler->logo = logo->gameObject();
  // This is the fill and not the track, since the fill is the part whose amount shows progress.
  handler->loading = fill->gameObject();
  handler->loadingCircle = spinner->gameObject();
  handler->LoadingText = percent;
}

/*
 * Builds the level-selection screen in one pass: camera, handler, canvas with its top bar, coin
 * panel, then a centred grid with one button per level. Clicks do no work here; each listener
 * forwards to the LevelSelectionHandler through a handle, with the level number where one applies.
 * Every level button is built locked and put into the handler's LevelObjs in level order, so
 * opening one is left to the code that uses that list.
 */
#include "scenes/LevelSelectionScene.h"

#include <string>

#include "core/GameDataAsset.h"
#include "menus/LevelSelectionHandler.h"
#include "menus/UpdateCoins.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/GameplayScene.h"
#include "scenes/MainMenuWidgets.h"
#include "scenes/MenuArt.h"

namespace {

// The spacing below is fitted to five: 4 * 216 + 190 = 1054 units, inside the grid's width of
// 1100. A sixth column would need 1270.
constexpr int kColumns = 5;

// This palette is local. Several values equal those in mmui, but only mmui::Label is imported, so
// a change there does not reach this screen.
constexpr glm::vec4 kBackground{0.1f, 0.05f, 0.06f, 1.0f};
constexpr glm::vec4 kBar{0.05f, 0.04f, 0.05f, 0.85f};
constexpr glm::vec4 kOpen{0.72f, 0.14f, 0.11f, 1.0f};
constexpr glm::vec4 kLocked{0.17f, 0.16f, 0.18f, 1.0f};
constexpr glm::vec4 kVideo{0.2f, 0.55f, 0.85f, 1.0f};
constexpr glm::vec4 kGrey{0.32f, 0.32f, 0.35f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};

using mmui::Label;

// A level button in its locked look: not interactable, its own picture off, the lock overlay
// (first child) on with the video button inside it; the number label draws over both looks.
dl::GameObject* BuildLevelButton(dl::Engine& e, dl::GameObject* grid, int level, glm::vec2 at,
                                 const dl::Handle<LevelSelectionHandler>& h) {
  const std::string n = std::to_string(level);
  dl::Button* button =
      dl::ui::CreateButton(e, grid, "Level" + n + "Button", {0.5f, 0.5f}, at, {190, 190}, "", kOpen);
  dl::GameObject* obj = button->gameObject();
  button->interactable = false;
  // With its own picture off, the red open look stays hidden until the image is enabled again.
  obj->GetComponent<dl::Image>()->SetEnabled(false);
  // The lambda owns copies of the handle and the number, since it runs long after this function
  // has returned. The handle is tested at click time because the handler may be gone by then.
  button->onClick.AddListener([h, level] {
    if (h) h->LevelButtonPressed(level);
  });

  // Built before the number so that it stays the button's first child, and at the button's full
  // 190 by 190 so that it covers it.
  dl::Image* lock = dl::ui::CreateImage(e, obj, "Lock", {0.5f, 0.5f}, {0, 0}, {190, 190}, kLocked);
  dl::Image* padlock = dl::ui::CreateImage(e, lock->gameObject(), "Padlock", {0.5f, 1.0f}, {0, -14}, {44, 44},
                                           {0.75f, 0.75f, 0.78f, 1.0f});
  padlock->sprite = menuart::Padlock();
  // Decorative pictures are taken out of hit testing so that a tap on them reaches the control
  // they lie on.
  padlock->raycastTarget = false;
  dl::Button* video = dl::ui::CreateButton(e, lock->gameObject(), "Level" + n + "VideoButton", {0.5f, 0.0f},
                                           {0, 12}, {166, 48}, "", kVideo);
  dl::Image* play = dl::ui::CreateImage(e, video->gameObject(), "PlayIcon", {0.0f, 0.5f}, {10, 0}, {28, 28});
  play->sprite = menuart::PlayTriangle();
  play->raycastTarget = false;
  Label(e, video->gameObject(), "Text", {1.0f, 0.5f}, {-10, 0}, {116, 40}, "WATCH AD", 22, kWhite, true);
  video->onClick.AddListener([h, level] {
    if (h) h->WatchVideoButton(level);
  });

  // Added after the lock to lie on top of it; with hit testing off it takes no taps from what is
  // beneath.
  Label(e, obj, "Number", {0.5f, 0.5f}, {0, 10}, {150, 90}, n, 72, kWhite, true)->raycastTarget = false;
  return obj;
}

}  // namespace

int LevelSelectionLevelCount() {
  return GameLevelCount();
}

void BuildLevelSelectionScene(dl::Engine& e) {
  dl::GameObject* cam = e.CreateObject("MainCamera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<dl::Camera>();
  camera->clearFlags = dl::Camera::Clear::SolidColor;
  camera->backgroundColor = kBackground;

  // The handler comes before the controls because the back button and all level buttons capture a
  // handle to it.
  auto* handler = e.CreateObject("LevelSelection")->AddComponent<LevelSelectionHandler>();
  handler->Gdata = GameDataAsset::Shared();
  dl::Handle<LevelSelectionHandler> h(handler);

  dl::GameObject* canvas = dl::ui::CreateCanvas(e, "LevelSelectionCanvas");
  // The zero size is only a start value: Stretch makes the picture fill the canvas. It is created
  // first so that the rest lies over it.
  dl::Image* bg = dl::ui::CreateImage(e, canvas, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0}, kBackground);
  bg->gameObject()->GetComponent<dl::RectTransform>()->Stretch();
  bg->raycastTarget = false;

  dl::Image* top = dl::ui::CreateImage(e, canvas, "TopBar", {0.5f, 1.0f}, {0, 0}, {0, 100}, kBar);
  // The two anchors span the canvas from left to right along its top edge, so a width of 0 gives a
  // full-width bar 100 units high.
  top->gameObject()->GetComponent<dl::RectTransform>()->anchorMin = {0.0f, 1.0f};
  top->gameObject()->GetComponent<dl::RectTransform>()->anchorMax = {1.0f, 1.0f};
  Label(e, canvas, "Title", {0.5f, 1.0f}, {0, -22}, {640, 56}, "SELECT LEVEL", 44, kWhite, true);

  dl::Button* back =
      dl::ui::CreateButton(e, canvas, "BackButton", {0.0f, 1.0f}, {24, -18}, {140, 64}, "BACK", kGrey);
  if (auto* t = back->gameObject()->GetComponentInChildren<dl::Text>(true)) t->color = kWhite;
  back->onClick.AddListener([h] {
    if (h) h->BackButtonClick();
  });

  dl::RectTransform* coinPanel =
      dl::ui::CreateElement(e, canvas, "CoinPanel", {1.0f, 1.0f}, {-24, -18}, {240, 64});
  dl::Image* coinIcon =
      dl::ui::CreateImage(e, coinPanel->gameObject(), "CoinIcon", {0.0f, 0.5f}, {0, 0}, {56, 56}, kGold);
  coinIcon->sprite = menuart::Coin();
  dl::Text* coins =
      Label(e, coinPanel->gameObject(), "CoinLabel", {0.0f, 0.5f}, {68, 0}, {172, 56}, "0", 40, kGold, true);
  coins->alignment = dl::TextAnchor::MiddleLeft;
  // The component is handed the finished label, so the label has to be built first; "0" is just
  // its starting text.
  coinPanel->gameObject()->AddComponent<UpdateCoins>()->coinText = coins;

  // Rows of five, centred below the top bar.
  const int count = LevelSelectionLevelCount();
  // Rounds up so that a part-filled last row counts: 10 levels give 14 / 5 = 2 rows, 11 give 15 /
  // 5 = 3. With no levels it is 0 and the loop below does not run.
  const int rows = (count + kColumns - 1) / kColumns;
  dl::RectTransform* grid =
      dl::ui::CreateElement(e, canvas, "LevelGrid", {0.5f, 0.5f}, {0, -40}, {1100, 520});
  for (int i = 0; i < count; ++i) {
    const int row = i / kColumns, col = i % kColumns;
    // Columns are centred on x 0: column 0 lands at -432, column 2 at 0 and column 4 at 432,
    // leaving 26 units between buttons.
    const float x = (static_cast<float>(col) - (kColumns - 1) * 0.5f) * 216.0f;
    // The y axis points up, so row 0 gets the highest value: two rows sit at 113 and -113.
    const float y = ((rows - 1) * 0.5f - static_cast<float>(row)) * 226.0f;
    // Index i holds level i + 1, so the append order must stay the level order.
    handler->LevelObjs.emplace_back(BuildLevelButton(e, grid->gameObject(), i + 1, {x, y}, h));
  }

  // Under the top bar: the bottom edge belongs to the banner.
  Label(e, canvas, "Hint", {0.5f, 1.0f}, {0, -106}, {900, 36}, "Complete a level to open the next one", 24,
        {0.8f, 0.8f, 0.8f, 1.0f});
}

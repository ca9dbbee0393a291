/*
 * Builds the weapon choice screen: a lit stage, the weapon models on a stand, and a canvas of
 * bars, captions and buttons over them. A single WeaponSelectionHandler, attached to the stand,
 * joins the parts: builders give it the widgets it works with, and button clicks call back into it
 * through handles. The stand therefore has to be built before the canvas parts. Models, tabs and
 * locks are all made in the catalog's order, so one index means the same weapon throughout.
 */
#include "scenes/WeaponSelectionScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "menus/WeaponCaption.h"
#include "menus/WeaponCatalog.h"
#include "menus/WeaponRotation.h"
#include "menus/WeaponSelectionHandler.h"
#include "platform/engine/Assert.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/GameWeapons.h"
#include "scenes/MainMenuWidgets.h"
#include "scenes/MenuArt.h"
#include "scenes/art/Figures.h"

namespace {

using dl::PrimitiveKind;

constexpr glm::vec4 kBar{0.05f, 0.04f, 0.05f, 0.78f};
constexpr glm::vec4 kGreen{0.2f, 0.66f, 0.28f, 1.0f};
constexpr glm::vec4 kGrey{0.32f, 0.32f, 0.35f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
// The single value fills all four components, so alpha is 1 as well.
constexpr glm::vec4 kWhite{1.0f};

// The figure the player carries into a level, laid across the stand (barrel to the right) at
// stand scale, its middle over the stand's centre.
constexpr float kStandScale = 1.6f;

// Uses two nested objects: the root carries WeaponRotation and the starting turn of -25 degrees,
// while the figure inside holds the scale, the sideways turn and the centring offset. Turning the
// root therefore leaves the figure's fit on the stand alone.
dl::GameObject* BuildWeaponModel(dl::Engine& e, dl::GameObject* stand, const WeaponEntry& w) {
  dl::GameObject* root = e.CreateObject("Weapon_" + w.name, stand);
  root->AddComponent<WeaponRotation>();
  root->transform().localRotation = glm::angleAxis(glm::radians(-25.0f), glm::vec3(0, 1, 0));
  const auto kind = art::WeaponKindNamed(w.model);
  // The next line dereferences kind, so a model name that matches no weapon kind must have been
  // turned away earlier.
  DL_ASSERT(kind, "weapon models are checked when data/weapons.json is loaded");
  dl::GameObject* figure = art::BuildWeapon(e, *kind, root);
  const dl::GameObject* muzzle = figure->FindChild("Muzzle");
  // The muzzle's z serves as the barrel length, with 0.6 for a figure that has no muzzle. It is an
  // unscaled length, so the offset below multiplies it by kStandScale: 0.6 gives 1.6 * 0.6 * 0.33,
  // about 0.32 to the left. The barrel then ends near 0.64 on the right and the stock near -0.64,
  // which centres the weapon.
  const float length = muzzle ? muzzle->transform().localPosition.z : 0.6f;
  figure->transform().localScale = glm::vec3(kStandScale);
  // A quarter turn about the vertical axis takes the figure's forward z onto x, which is why the
  // centring offset is applied along x.
  figure->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // The stock reaches about a third of the barrel's length behind the grip.
  figure->transform().localPosition = {-kStandScale * length * 0.33f, -0.08f, 0.0f};
  return root;
}

void BuildStage(dl::Engine& e) {
  dl::GameObject* cam = e.CreateObject("MainCamera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<dl::Camera>();
  camera->clearFlags = dl::Camera::Clear::SolidColor;
  camera->backgroundColor = {0.16f, 0.05f, 0.05f, 1.0f};
  camera->fieldOfView = 50.0f;
  cam->transform().localPosition = {0.0f, 1.25f, -2.4f};
  // Aims from where the camera stands, so the position has to be set first. The target height of
  // 1.0 is also the stand's height.
  cam->transform().LookAt({0.0f, 1.0f, 0.0f});

  dl::GameObject* sun = e.CreateObject("Light");
  sun->AddComponent<dl::Light>()->intensity = 1.2f;
  sun->transform().localRotation = glm::quat(glm::radians(glm::vec3(50.0f, 30.0f, 0.0f)));

  dl::GameObject* pedestal = e.CreateObject("Pedestal");
  // Lies 0.45 below the stand's origin and shares its z of 0.3, so the models hover over its
  // middle.
  pedestal->transform().localPosition = {0.0f, 0.55f, 0.3f};
  pedestal->transform().localScale = {1.5f, 0.04f, 1.5f};
  pedestal->AddComponent<dl::MeshRenderer>(PrimitiveKind::Cylinder,
                                           dl::Material::Colored({0.25f, 0.22f, 0.22f, 1.0f}, 0.5f));
}

using mmui::Label;

// Needed because the button factory is given only the button's own colour. A button without a text
// child is left as it is.
void SetLabelColour(dl::Button* b, glm::vec4 colour) {
  if (auto* t = b->gameObject()->GetComponentInChildren<dl::Text>(true)) t->color = colour;
}

// With the anchors at 0 and 1 the bar follows the canvas width. The x of sizeDelta then counts as
// extra beyond the anchors, so 0 means exactly full width and replaces the 1280 given at creation.
// Both anchors share one y, so height stays a plain size.
void StretchAcross(dl::Image* bar, float anchorY, float height) {
  auto* rect = bar->gameObject()->GetComponent<dl::RectTransform>();
  rect->anchorMin = {0.0f, anchorY};
  rect->anchorMax = {1.0f, anchorY};
  rect->sizeDelta = {0.0f, height};
}

// The models on their stand, turned by the selection handler the stand carries.
WeaponSelectionHandler* BuildWeaponStand(dl::Engine& e, const WeaponCatalog& catalog) {
  dl::GameObject* stand = e.CreateObject("WeaponStand");
  stand->transform().localPosition = {0.0f, 1.0f, 0.3f};
  // The models become the stand's children before the handler is added, in the same order the tabs
  // are numbered.
  for (const WeaponEntry& w : catalog.weapons) BuildWeaponModel(e, stand, w);
  auto* handler = stand->AddComponent<WeaponSelectionHandler>();
  handler->coins = catalog.Prices();
  handler->guns = catalog.Names();
  return handler;
}

// Top bar: back and home on the left, the title, the coins on the right.
void BuildTopBar(dl::Engine& e, dl::GameObject* canvas, WeaponSelectionHandler* handler) {
  dl::Image* top = dl::ui::CreateImage(e, canvas, "TopBar", {0.5f, 1.0f}, {0, 0}, {1280, 100}, kBar);
  StretchAcross(top, 1.0f, 100.0f);
  Label(e, canvas, "Title", {0.5f, 1.0f}, {0, -22}, {640, 56}, "CHOOSE YOUR WEAPON", 44, kWhite, true);

  // Each listener keeps its own copy of the handle and tests it when clicked, so a click after the
  // handler is gone does nothing.
  dl::Handle<WeaponSelectionHandler> h(handler);
  dl::Button* back =
      dl::ui::CreateButton(e, canvas, "BackButton", {0.0f, 1.0f}, {24, -18}, {140, 64}, "BACK", kGrey);
  SetLabelColour(back, kWhite);
  back->onClick.AddListener([h] {
    if (h) h->BackButtonClick();
  });
  dl::Button* home =
      dl::ui::CreateButton(e, canvas, "HomeButton", {0.0f, 1.0f}, {180, -18}, {140, 64}, "HOME", kGrey);
  SetLabelColour(home, kWhite);
  home->onClick.AddListener([h] {
    if (h) h->Home();
  });

  // The widths add up to the panel's 240: an icon of 56, a gap of 12 and a text of 172 starting at
  // 68.
  dl::RectTransform* coinPanel =
      dl::ui::CreateElement(e, canvas, "CoinPanel", {1.0f, 1.0f}, {-24, -18}, {240, 64});
  dl::Image* coinIcon =
      dl::ui::CreateImage(e, coinPanel->gameObject(), "CoinIcon", {0.0f, 0.5f}, {0, 0}, {56, 56}, kGold);
  coinIcon->sprite = menuart::Coin();
  dl::Text* coinText =
      Label(e, coinPanel->gameObject(), "CoinText", {0.0f, 0.5f}, {68, 0}, {172, 56}, "0", 40, kGold, true);
  coinText->alignment = dl::TextAnchor::MiddleLeft;
  // The "0" is only a starting text; the handler gets the label itself.
  handler->CoinText = coinText;
}

// The weapon shown: its title, price and what it does above the model.
void BuildCaption(dl::Engine& e, dl::GameObject* canvas, WeaponSelectionHandler* handler,
                  const WeaponCatalog& catalog) {
  // The three lines start empty and stack downwards from -118, just below the top bar's 100 units.
  dl::Text* name = Label(e, canvas, "WeaponName", {0.5f, 1.0f}, {0, -118}, {600, 56}, "", 42, kWhite, true);
  dl::Text* price = Label(e, canvas, "WeaponPrice", {0.5f, 1.0f}, {0, -170}, {600, 40}, "", 28, kGold);
  dl::Text* stats = Label(e, canvas, "WeaponStats", {0.5f, 1.0f}, {0, -208}, {760, 34}, "", 24, kWhite);
  // Sits on the canvas while the handler sits on the stand, so it has to be given the handler
  // along with its labels and the weapon entries.
  auto* caption = canvas->AddComponent<WeaponCaption>();
  caption->statsText = stats;
  caption->handler = handler;
  caption->nameText = name;
  caption->priceText = price;
  caption->weapons = catalog.weapons;
}

// The picture is drawn pointing right, so the left arrow passes 180 degrees. Only the picture is
// turned; the button's own rectangle stays upright.
dl::Button* ArrowButton(dl::Engine& e, dl::GameObject* canvas, const char* name, glm::vec2 anchor,
                        glm::vec2 position, float rollDegrees) {
  dl::Button* button = dl::ui::CreateButton(e, canvas, name, anchor, position, {96, 140}, "", kBar);
  dl::Image* arrow = dl::ui::CreateImage(e, button->gameObject(), "Arrow", {0.5f, 0.5f}, {0, 0}, {56, 56});
  arrow->sprite = menuart::PlayTriangle();
  // Lets clicks on the picture reach the button behind it.
  arrow->raycastTarget = false;
  if (rollDegrees != 0.0f)
    arrow->gameObject()->transform().localRotation =
        glm::angleAxis(glm::radians(rollDegrees), glm::vec3(0, 0, 1));
  return button;
}

// Arrows at the sides of the stand, and buy and select sharing the spot under it (only one of
// them shows at a time).
void BuildChoiceButtons(dl::Engine& e, dl::GameObject* canvas, WeaponSelectionHandler* handler, int count) {
  dl::Handle<WeaponSelectionHandler> h(handler);
  // ToggleLeft takes the index to show, so the step back is worked out here. Adding count first
  // avoids a negative remainder: from index 0 of 5, (0 + 5 - 1) % 5 is 4, the last weapon. count
  // is fixed when the scene is built and must be at least 1, since the remainder divides by it.
  // The right arrow leaves its step to the handler.
  ArrowButton(e, canvas, "LeftButton", {0.0f, 0.5f}, {60, 20}, 180.0f)->onClick.AddListener([h, count] {
    if (h) h->ToggleLeft((h->index + count - 1) % count);
  });
  ArrowButton(e, canvas, "RightButton", {1.0f, 0.5f}, {-60, 20}, 0.0f)->onClick.AddListener([h] {
    if (h) h->ToggleRight();
  });

  // Has the same anchor, position and size as the select button, so the two cover each other
  // exactly. Neither is hidden here; the handler is given both.
  dl::Button* unlock =
      dl::ui::CreateButton(e, canvas, "UnlockButton", {0.5f, 0.0f}, {0, 150}, {320, 84}, "BUY", kGold);
  dl::Button* select =
      dl::ui::CreateButton(e, canvas, "ConfirmButton", {0.5f, 0.0f}, {0, 150}, {320, 84}, "SELECT", kGreen);
  SetLabelColour(select, kWhite);
  unlock->onClick.AddListener([h] {
    if (h) h->Unlock();
  });
  select->onClick.AddListener([h] {
    if (h) h->Confirm();
  });
  handler->unlock = unlock;
  handler->select = select;
}

// A tab per weapon along the bottom, each with its lock icon.
void BuildWeaponTabs(dl::Engine& e, dl::GameObject* canvas, WeaponSelectionHandler* handler,
                     const WeaponCatalog& catalog) {
  dl::Image* tabs = dl::ui::CreateImage(e, canvas, "WeaponTabs", {0.5f, 0.0f}, {0, 0}, {1280, 128}, kBar);
  StretchAcross(tabs, 0.0f, 128.0f);
  dl::Handle<WeaponSelectionHandler> h(handler);
  const int count = static_cast<int>(catalog.weapons.size());
  // Five tabs fill the bar; more share its width.
  const float pitch = std::min(230.0f, 1240.0f / static_cast<float>(count));
  for (int i = 0; i < count; ++i) {
    // Centres the row on the canvas: five tabs land at -460, -230, 0, 230 and 460, and four at
    // -345, -115, 115 and 345.
    const float x = (static_cast<float>(i) - (count - 1) * 0.5f) * pitch;
    dl::Button* tab =
        dl::ui::CreateButton(e, canvas, "WeaponTab" + std::to_string(i), {0.5f, 0.0f}, {x, 18},
                             {pitch - 20.0f, 92}, catalog.weapons[static_cast<size_t>(i)].title, kGrey);
    SetLabelColour(tab, kWhite);
    dl::Image* lock = dl::ui::CreateImage(e, tab->gameObject(), "Lock" + std::to_string(i), {1.0f, 1.0f},
                                          {-6, -6}, {36, 36}, kGold);
    // All tabs share the one padlock sprite; the gold comes from each image's own colour.
    lock->sprite = menuart::Padlock();
    lock->raycastTarget = false;
    // Goes through the same call as the left arrow, which accepts any target index and not just
    // the previous one.
    tab->onClick.AddListener([h, i] {
      if (h) h->ToggleLeft(i);
    });
    // Both lists grow by one per weapon, so entry i is weapon i in each. Skipping one for some
    // weapon would shift all that follow.
    handler->LockObjs.emplace_back(lock->gameObject());
    handler->LevelObjs.emplace_back(tab->gameObject());
  }
}

// Not enough coins: a message over everything until OK.
void BuildNoCoinsPanel(dl::Engine& e, dl::GameObject* canvas, WeaponSelectionHandler* handler) {
  dl::Image* noCoins =
      dl::ui::CreateImage(e, canvas, "NoCoinsPanel", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.0f, 0.0f, 0.0f, 0.65f});
  // Replaces the zero size given above, so the dark layer covers the whole canvas and not just the
  // message box.
  noCoins->gameObject()->GetComponent<dl::RectTransform>()->Stretch();
  dl::Image* box = dl::ui::CreateImage(e, noCoins->gameObject(), "NoCoinsBox", {0.5f, 0.5f}, {0, 0},
                                       {560, 300}, {0.14f, 0.1f, 0.1f, 0.97f});
  Label(e, box->gameObject(), "NoCoinsTitle", {0.5f, 1.0f}, {0, -30}, {520, 56}, "NOT ENOUGH COINS", 40,
        kGold, true);
  Label(e, box->gameObject(), "NoCoinsMessage", {0.5f, 1.0f}, {0, -96}, {520, 40},
        "Kill zombies in the levels to earn more", 24);
  dl::Button* ok =
      dl::ui::CreateButton(e, box->gameObject(), "OkButton", {0.5f, 0.0f}, {0, 30}, {200, 72}, "OK", kGreen);
  SetLabelColour(ok, kWhite);
  dl::Handle<WeaponSelectionHandler> h(handler);
  ok->onClick.AddListener([h] {
    if (h) h->Ok();
  });
  // Starts hidden once its contents are in place. The handler keeps the panel's object so that it
  // can be shown later.
  noCoins->gameObject()->SetActive(false);
  handler->noCoins = noCoins->gameObject();
}

}  // namespace

void BuildWeaponSelectionScene(dl::Engine& e) {
  const WeaponCatalog& catalog = SharedWeapons();
  BuildStage(e);
  // The handler returned here is needed by every builder below, so this call cannot move down.
  WeaponSelectionHandler* handler = BuildWeaponStand(e, catalog);

  dl::GameObject* canvas = dl::ui::CreateCanvas(e, "WeaponSelectionCanvas");
  BuildTopBar(e, canvas, handler);
  BuildCaption(e, canvas, handler, catalog);
  BuildChoiceButtons(e, canvas, handler, static_cast<int>(catalog.weapons.size()));
  BuildWeaponTabs(e, canvas, handler, catalog);
  // Added to the canvas last, after everything the message has to cover.
  BuildNoCoinsPanel(e, canvas, handler);
}

/*
 * Builds the widgets of a level's screen in code: the HUD, the hurt overlay, the touch controls
 * and the panels for objectives, pause, level complete and level failed. BuildHud and BuildPanels
 * are the entry points; each passes one result struct through its helpers, which store there the
 * objects that later code has to reach. Buttons are bound to UIManager methods through a handle.
 * The HUD, the controls and the four panels built here are left inactive, so showing them is up to
 * the code that receives the structs.
 */
#include "scenes/GameplayHud.h"

#include "ads/WatchVideoHandler.h"
#include "ads/WatchVideoPannel.h"
#include "level/FinishPannelHandler.h"
#include "level/GameOverHandler.h"
#include "level/UIManager.h"
#include "menus/PausePannelHandler.h"
#include "scenes/LevelArt.h"
#include "scenes/MainMenuWidgets.h"
#include "scenes/MenuArt.h"

namespace gameplay {
namespace {

using namespace mmui;
using UiOp = void (UIManager::*)();

constexpr glm::vec4 kPill{0.0f, 0.0f, 0.0f, 0.5f};
constexpr glm::vec4 kHealth{0.85f, 0.16f, 0.14f, 1.0f};

dl::RectTransform* Rect(dl::GameObject* o) {
  return o->GetComponent<dl::RectTransform>();
}

// The anchor is fixed at the parent's centre, so `at` is an offset from the middle of the box,
// with negative y further down. A button that belongs at a screen edge has to call MakeButton and
// Bind itself, as the pause button does.
dl::Button* UiButton(dl::Engine& e, dl::GameObject* parent, const char* name, glm::vec2 at, glm::vec2 size,
                     const char* label, glm::vec4 colour, const dl::Handle<UIManager>& ui, UiOp op,
                     int font = 30) {
  dl::Button* b = MakeButton(e, parent, name, {0.5f, 0.5f}, at, size, label, colour, font);
  Bind(b, ui, op);
  return b;
}

// The pill hangs from the middle of the top edge. Only the text goes into `out`, since the pill
// behind it does not change.
void BuildTimer(dl::Engine& e, dl::GameObject* hud, Hud& out) {
  dl::Image* pill = dl::ui::CreateImage(e, hud, "TimerPill", {0.5f, 1.0f}, {0, -14}, {190, 62}, kPill);
  pill->raycastTarget = false;
  out.timer =
      Label(e, pill->gameObject(), "TimerText", {0.5f, 0.5f}, {0, 0}, {180, 56}, "00:00", 44, kWhite, true);
}

void BuildKills(dl::Engine& e, dl::GameObject* hud, Hud& out) {
  // The offset of -104 clears the pause button in the same corner: that one sits at -14 and is 62
  // wide, which leaves 28 units between the two.
  dl::Image* pill = dl::ui::CreateImage(e, hud, "KillPill", {1.0f, 1.0f}, {-104, -14}, {200, 62}, kPill);
  pill->raycastTarget = false;
  Label(e, pill->gameObject(), "KillsCaption", {0.0f, 0.5f}, {12, 0}, {70, 40}, "KILLS", 20, kMuted, true)
      ->alignment = dl::TextAnchor::MiddleLeft;
  out.killCount =
      Label(e, pill->gameObject(), "KillCount", {0.0f, 0.5f}, {80, 0}, {50, 50}, "0", 36, kGold, true);
  // The count is aligned right and the target left, so the two numbers meet at a fixed place: the
  // count's field ends at 80 + 50 = 130 and the target's starts at 134. The count then grows to
  // the left and the "/ N" beside it stays put.
  out.killCount->alignment = dl::TextAnchor::MiddleRight;
  out.killTarget =
      Label(e, pill->gameObject(), "KillTarget", {0.0f, 0.5f}, {134, 0}, {64, 50}, "/ 0", 30, kWhite, true);
  out.killTarget->alignment = dl::TextAnchor::MiddleLeft;
}

void BuildHealth(dl::Engine& e, dl::GameObject* hud, Hud& out) {
  dl::Image* back = dl::ui::CreateImage(e, hud, "HealthBack", {0.0f, 0.0f}, {24, 86}, {330, 40}, kPill);
  back->raycastTarget = false;
  dl::Image* heart =
      dl::ui::CreateImage(e, back->gameObject(), "HealthIcon", {0.0f, 0.5f}, {6, 0}, {30, 30}, kHealth);
  heart->sprite = levelart::Heart();
  heart->raycastTarget = false;
  dl::Image* fill =
      dl::ui::CreateImage(e, back->gameObject(), "HealthBar", {0.0f, 0.5f}, {44, 0}, {278, 24}, kHealth);
  // A filled image shows a fraction of itself, so the bar shrinks sideways while its rectangle
  // keeps the full 278 units. Code that updates the health changes the fill, not the size.
  fill->type = dl::ImageType::Filled;
  fill->fillMethod = dl::FillMethod::Horizontal;
  fill->raycastTarget = false;
  out.healthBar = fill;
}

void BuildCentre(dl::Engine& e, dl::GameObject* hud, Hud& out) {
  dl::Image* cross =
      dl::ui::CreateImage(e, hud, "Crosshair", {0.5f, 0.5f}, {0, 0}, {34, 34}, {1, 1, 1, 0.85f});
  cross->sprite = levelart::Crosshair();
  cross->raycastTarget = false;
  dl::Image* hit =
      dl::ui::CreateImage(e, hud, "HitMarker", {0.5f, 0.5f}, {0, 0}, {46, 46}, {1, 0.3f, 0.2f, 1});
  hit->sprite = levelart::HitMarker();
  hit->raycastTarget = false;
  // Starts hidden; `out` gets the object rather than the image, so that it can be switched on for
  // a hit.
  hit->gameObject()->SetActive(false);
  out.hitMarker = hit->gameObject();
}

// Four thin strips make the frame, leaving the middle open: 212 less two edges of 4 is a 204 x 204
// opening. A single image over the square would cover the map. The square's place and size must be
// kept in step with the camera's part of the screen.
void BuildMiniMapFrame(dl::Engine& e, dl::GameObject* hud, const std::string& title) {
  // The mini-map camera draws into the top-left square of the screen; this frames it.
  dl::RectTransform* frame =
      dl::ui::CreateElement(e, hud, "MiniMapFrame", {0.0f, 1.0f}, {12, -12}, {212, 212});
  const glm::vec4 edge{0.9f, 0.85f, 0.7f, 0.9f};
  struct Side {
    const char* name;
    glm::vec2 anchor, size;
  };
  for (const Side& s : {Side{"Top", {0.5f, 1.0f}, {212, 4}}, Side{"Bottom", {0.5f, 0.0f}, {212, 4}},
                        Side{"Left", {0.0f, 0.5f}, {4, 212}}, Side{"Right", {1.0f, 0.5f}, {4, 212}}})
    dl::ui::CreateImage(e, frame->gameObject(), std::string("MiniMapEdge") + s.name, s.anchor, {0, 0}, s.size,
                        edge)
        ->raycastTarget = false;
  // The -228 follows from the frame: 12 from the top, 212 high and a gap of 4. Moving or resizing
  // the frame means changing this as well.
  Label(e, hud, "LevelTitle", {0.0f, 1.0f}, {12, -228}, {300, 30}, title, 22, kWhite, true)->alignment =
      dl::TextAnchor::MiddleLeft;
}

// Fills the on-screen controls with a move stick, a look area and a fire button. They hang on a
// content object of their own, switched off separately from the parent that BuildHud also switches
// off, so both must be active before a control shows.
void BuildTouchControls(dl::Engine& e, dl::GameObject* cf, Hud& out) {
  dl::RectTransform* content = dl::ui::CreateElement(e, cf, "TouchControls", {0.5f, 0.5f}, {0, 0}, {0, 0});
  content->Stretch();
  dl::GameObject* c = content->gameObject();
  dl::Image* stick =
      dl::ui::CreateImage(e, c, "MoveStick", {0.0f, 0.0f}, {60, 150}, {200, 200}, {1, 1, 1, 0.18f});
  // A child of the stick, anchored at its centre, so an offset of zero is the rest position and
  // the knob moves along with the stick.
  dl::Image* knob = dl::ui::CreateImage(e, stick->gameObject(), "MoveKnob", {0.5f, 0.5f}, {0, 0}, {84, 84},
                                        {1, 1, 1, 0.45f});
  knob->raycastTarget = false;
  dl::Image* look = dl::ui::CreateImage(e, c, "LookArea", {1.0f, 0.5f}, {0, 0}, {560, 420}, {1, 1, 1, 0.04f});
  // The knob and the look area do not take pointer hits, while the stick and the fire button keep
  // the image's default setting.
  look->raycastTarget = false;
  out.moveStick = stick->gameObject();
  out.moveKnob = knob->gameObject();
  out.lookArea = look->gameObject();
  dl::Image* fire = dl::ui::CreateImage(e, c, "FireButton", {1.0f, 0.0f}, {-60, 150}, {150, 150},
                                        {0.85f, 0.2f, 0.15f, 0.6f});
  Label(e, fire->gameObject(), "FireLabel", {0.5f, 0.5f}, {0, 0}, {140, 60}, "FIRE", 30, kWhite, true);
  out.fireButton = fire->gameObject();
  c->SetActive(false);
  out.touchContent = c;
}

// A panel's box, resting at `scale` (0: closed, the opener grows it). Its children come in the
// order the caller adds them (the controller relies on the first child of some boxes); the red
// stripe along its top edge is added last by Finish.
dl::GameObject* PlainCard(dl::Engine& e, dl::GameObject* root, const char* name, glm::vec2 size,
                          float scale) {
  dl::Image* card = dl::ui::CreateImage(e, root, name, {0.5f, 0.5f}, {0, 0}, size, kCard);
  card->gameObject()->transform().localScale = glm::vec3(scale);
  return card->gameObject();
}

void Finish(dl::Engine& e, dl::GameObject* box) {
  // The stripe copies its width from sizeDelta, so the box needs a fixed size; on a stretched
  // element sizeDelta would not be the width. A box 620 wide gets a stripe of 620 x 8.
  const glm::vec2 size = box->GetComponent<dl::RectTransform>()->sizeDelta;
  dl::ui::CreateImage(e, box, "Stripe", {0.5f, 1.0f}, {0, 0}, {size.x, 8}, kRed)->raycastTarget = false;
}

// A closed card with its title already in it, which makes the title the first child. A panel whose
// first child must be something else has to start from PlainCard, as BuildComplete does.
dl::GameObject* Box(dl::Engine& e, dl::GameObject* root, const char* name, glm::vec2 size, const char* title,
                    glm::vec4 titleColour) {
  dl::GameObject* box = PlainCard(e, root, name, size, 0.0f);
  Label(e, box, std::string(name) + "Title", {0.5f, 1.0f}, {0, -34}, {size.x - 40, 64}, title, 50,
        titleColour, true);
  return box;
}

// Returns the row and hands its number back through `label`, because the panel handlers hold the
// two separately: the row as CoinImage, the text as CoinText.
dl::GameObject* CoinRow(dl::Engine& e, dl::GameObject* box, glm::vec2 at, dl::Text*& label) {
  dl::RectTransform* row = dl::ui::CreateElement(e, box, "CoinImage", {0.5f, 0.5f}, at, {300, 64});
  dl::Image* coin = dl::ui::CreateImage(e, row->gameObject(), "Coin", {0.0f, 0.5f}, {20, 0}, {56, 56}, kGold);
  coin->sprite = menuart::Coin();
  coin->raycastTarget = false;
  label = Label(e, row->gameObject(), "CoinText", {0.0f, 0.5f}, {90, 0}, {200, 56}, "0", 42, kGold, true);
  label->alignment = dl::TextAnchor::MiddleLeft;
  RestAt(row->gameObject(), 0.0f);
  return row->gameObject();
}

// Unlike the other panels this one has no handler component and its box rests at full scale, so
// activating the root is enough to show it. The objective text starts empty and the OK button
// hidden; both are handed out in `p` for later code to fill in and reveal.
void BuildObjectives(dl::Engine& e, dl::GameObject* canvas, const dl::Handle<UIManager>& ui, int level,
                     const std::string& title, Panels& p) {
  dl::GameObject* root = PanelRoot(e, canvas, "ObjectivePannel");
  dl::GameObject* box = PlainCard(e, root, "ObjectiveBox", {760, 420}, 1.0f);
  Label(e, box, "ObjectiveLevel", {0.5f, 1.0f}, {0, -30}, {700, 40}, "LEVEL " + std::to_string(level), 28,
        kGold, true);
  Label(e, box, "ObjectiveTitle", {0.5f, 1.0f}, {0, -72}, {700, 60}, title, 46, kWhite, true);
  p.objectiveText = Label(e, box, "ObjectiveText", {0.5f, 0.5f}, {0, 0}, {680, 130}, "", 26, kMuted);
  dl::Button* ok = UiButton(e, box, "ObjectiveOkButton", {0, -140}, {240, 76}, "OK", kGreen, ui,
                            &UIManager::ObjectPannelOKBtnClick, 34);
  ok->gameObject()->SetActive(false);
  p.objectiveOk = ok->gameObject();
  // Called once the box has its other children, so the stripe cannot take the first place.
  Finish(e, box);
  root->SetActive(false);
  p.objectives = root;
}

void BuildPause(dl::Engine& e, dl::GameObject* canvas, const dl::Handle<UIManager>& ui, Panels& p) {
  dl::GameObject* root = PanelRoot(e, canvas, "PausePannel");
  dl::GameObject* box = Box(e, root, "PauseBox", {560, 440}, "PAUSED", kWhite);
  // The handler sits on the panel's root and is given the box and the buttons as fields, so a
  // button added to this panel also needs a field there if the handler is to know of it.
  auto* h = root->AddComponent<PausePannelHandler>();
  h->panel = box;
  h->Resume =
      UiButton(e, box, "ResumeButton", {0, 50}, {380, 80}, "RESUME", kGreen, ui, &UIManager::OnGameResume)
          ->gameObject();
  h->Restart =
      UiButton(e, box, "RestartButton", {0, -50}, {380, 72}, "RESTART", kGrey, ui, &UIManager::OnRestartLevel)
          ->gameObject();
  h->MainMenu = UiButton(e, box, "MainMenuButton", {0, -140}, {380, 72}, "MAIN MENU", kRed, ui,
                         &UIManager::OnMainMenuButtonClick)
                    ->gameObject();
  // Covers the same three buttons the handler was given, giving them the rest value 0 that the box
  // has as its scale.
  for (const auto& el : {h->Resume, h->Restart, h->MainMenu}) RestAt(el.Get(), 0.0f);
  Finish(e, box);
  root->SetActive(false);
  p.pause = root;
}

// Built from PlainCard, with the title added by hand after the button, because Box would put the
// title first. From top to bottom the card holds title, details, coin row, next-level button and a
// pair of smaller buttons.
void BuildComplete(dl::Engine& e, dl::GameObject* canvas, const dl::Handle<UIManager>& ui, Panels& p) {
  dl::GameObject* root = PanelRoot(e, canvas, "LevelCompletePannel");
  dl::GameObject* box = PlainCard(e, root, "LevelCompleteBox", {620, 500}, 0.0f);
  auto* h = root->AddComponent<FinishPannelHandler>();
  h->panel = box;
  // The next-level button is the box's first child: the controller hides it on the last level.
  h->next = UiButton(e, box, "NextLevelButton", {0, -40}, {400, 84}, "NEXT LEVEL", kGreen, ui,
                     &UIManager::OnNextLevel, 34)
                ->gameObject();
  Label(e, box, "LevelCompleteTitle", {0.5f, 1.0f}, {0, -34}, {580, 64}, "LEVEL COMPLETE", 50, kGold, true);
  p.completeDetails =
      Label(e, box, "LevelCompleteDetails", {0.5f, 1.0f}, {0, -96}, {580, 40}, "", 24, kWhite);
  // CoinRow sets this through its reference parameter, so it may be stored in the handler only
  // after the call.
  dl::Text* coins = nullptr;
  h->CoinImage = CoinRow(e, box, {0, 70}, coins);
  h->CoinText = coins;
  // The two small buttons share a line: each is 190 wide and centred 105 from the middle, so their
  // inner edges lie 10 from it and the gap is 20.
  h->Restart = UiButton(e, box, "RestartButton", {-105, -160}, {190, 68}, "RESTART", kGrey, ui,
                        &UIManager::OnRestartLevel, 26)
                   ->gameObject();
  h->MainMenu = UiButton(e, box, "MainMenuButton", {105, -160}, {190, 68}, "MAIN MENU", kRed, ui,
                         &UIManager::OnMainMenuButtonClick, 26)
                    ->gameObject();
  for (const auto& el : {h->next, h->Restart, h->MainMenu}) RestAt(el.Get(), 0.0f);
  Finish(e, box);
  root->SetActive(false);
  p.complete = root;
}

// Has the layout of the level-complete card, with a continue button in the place of the next-level
// one. No child here has to come first, so Box can supply the title.
void BuildFailed(dl::Engine& e, dl::GameObject* canvas, const dl::Handle<UIManager>& ui, Panels& p) {
  dl::GameObject* root = PanelRoot(e, canvas, "LevelFailedPannel");
  dl::GameObject* box = Box(e, root, "LevelFailedBox", {620, 500}, "LEVEL FAILED", kRed);
  p.failedDetails = Label(e, box, "LevelFailedDetails", {0.5f, 1.0f}, {0, -96}, {580, 40}, "", 24, kWhite);
  auto* h = root->AddComponent<GameOverHandler>();
  h->panel = box;
  dl::Text* coins = nullptr;
  h->CoinImage = CoinRow(e, box, {0, 70}, coins);
  h->CoinText = coins;
  dl::Button* cont = UiButton(e, box, "ContinueButton", {0, -40}, {400, 84}, "CONTINUE  +10 s",
                              {0.2f, 0.55f, 0.85f, 1.0f}, ui, &UIManager::onWaitchVideoPanelShow, 32);
  // Hidden until later code offers it. The handler gets no field for it and the RestAt loop below
  // leaves it out, so it is reached through `p.continueButton` alone.
  cont->gameObject()->SetActive(false);
  p.continueButton = cont->gameObject();
  h->Restart = UiButton(e, box, "RestartButton", {-105, -160}, {190, 68}, "RESTART", kGrey, ui,
                        &UIManager::OnRestartLevel, 26)
                   ->gameObject();
  h->MainMenu = UiButton(e, box, "MainMenuButton", {105, -160}, {190, 68}, "MAIN MENU", kRed, ui,
                         &UIManager::OnMainMenuButtonClick, 26)
                    ->gameObject();
  for (const auto& el : {h->Restart, h->MainMenu}) RestAt(el.Get(), 0.0f);
  Finish(e, box);
  root->SetActive(false);
  p.failed = root;
}

}  // namespace

// Fills the canvas with two vignettes and a direction arrow. They stay active but have an alpha of
// 0, so nothing is seen until code raises it; none of them takes pointer hits, so they do not
// block the controls though they cover the screen.
void BuildHurtOverlay(dl::Engine& e, dl::GameObject* canvas, Hud& out) {
  dl::RectTransform* overlay = dl::ui::CreateElement(e, canvas, "HurtOverlay", {0.5f, 0.5f}, {0, 0}, {0, 0});
  overlay->Stretch();
  out.hurtOverlay = overlay->gameObject();
  // Reads out.hurtOverlay as the parent, so that has to be set before the first call. The given
  // size of zero does not matter, because Stretch makes the image follow its parent.
  auto fullScreen = [&](const char* name, glm::vec4 colour) {
    dl::Image* img = dl::ui::CreateImage(e, out.hurtOverlay, name, {0.5f, 0.5f}, {0, 0}, {0, 0}, colour);
    img->gameObject()->GetComponent<dl::RectTransform>()->Stretch();
    img->sprite = levelart::EdgeVignette();
    img->raycastTarget = false;
    return img;
  };
  out.lowHealthVignette = fullScreen("LowHealthVignette", {0.25f, 0.0f, 0.0f, 0.0f});
  out.edgeFlash = fullScreen("DamageFlash", {0.85f, 0.05f, 0.02f, 0.0f});
  dl::Image* arrow = dl::ui::CreateImage(e, out.hurtOverlay, "HitDirection", {0.5f, 0.5f}, {0, 0}, {320, 320},
                                         {1, 0.15f, 0.1f, 0});
  arrow->sprite = levelart::HurtArrow();
  arrow->raycastTarget = false;
  out.hitDirection = arrow->gameObject();
}

// The hurt overlay is created first and so comes before the HUD and the controls among the
// canvas's children. It is also a sibling of the HUD, not a part of it, and keeps its active state
// when the HUD is switched off.
Hud BuildHud(dl::Engine& e, dl::GameObject* canvas, const dl::Handle<UIManager>& ui,
             const std::string& title) {
  Hud out;
  BuildHurtOverlay(e, canvas, out);
  dl::RectTransform* hud = dl::ui::CreateElement(e, canvas, "Hud", {0.5f, 0.5f}, {0, 0}, {0, 0});
  hud->Stretch();
  out.root = hud->gameObject();
  BuildMiniMapFrame(e, out.root, title);
  BuildTimer(e, out.root, out);
  BuildKills(e, out.root, out);
  BuildHealth(e, out.root, out);
  BuildCentre(e, out.root, out);
  dl::Image* ammoPill =
      dl::ui::CreateImage(e, out.root, "AmmoPill", {1.0f, 0.0f}, {-24, 86}, {230, 56}, kPill);
  ammoPill->raycastTarget = false;
  out.ammo = Label(e, ammoPill->gameObject(), "Ammo", {0.5f, 0.5f}, {0, 0}, {220, 50}, "", 34, kWhite, true);
  // The label is empty because an icon is laid on top; the icon takes no pointer hits, so a press
  // on it still reaches the button.
  dl::Button* pause = MakeButton(e, out.root, "PauseButton", {1.0f, 1.0f}, {-14, -14}, {62, 62}, "", kPill);
  dl::Image* icon = dl::ui::CreateImage(e, pause->gameObject(), "PauseIcon", {0.5f, 0.5f}, {0, 0}, {40, 40});
  icon->sprite = levelart::PauseIcon();
  icon->raycastTarget = false;
  Bind(pause, ui, &UIManager::PauseButton);
  Rect(out.root)->gameObject()->SetActive(false);

  // The controls have a root of their own beside the HUD, so each can be shown without the other.
  dl::RectTransform* cf = dl::ui::CreateElement(e, canvas, "OnScreenControls", {0.5f, 0.5f}, {0, 0}, {0, 0});
  cf->Stretch();
  out.controls = cf->gameObject();
  BuildTouchControls(e, out.controls, out);
  out.controls->SetActive(false);
  return out;
}

// Builds the panels in a fixed order under the one canvas and collects their roots, along with the
// texts and buttons that change during play. The level number and title are used only by the
// objectives panel.
Panels BuildPanels(dl::Engine& e, dl::GameObject* canvas, const dl::Handle<UIManager>& ui, int level,
                   const std::string& title) {
  Panels p;
  BuildObjectives(e, canvas, ui, level, title, p);
  BuildPause(e, canvas, ui, p);
  BuildComplete(e, canvas, ui, p);
  BuildFailed(e, canvas, ui, p);
  WatchVideoHandler* prompt = BuildWatchVideoPannel(e, canvas);
  // The callback holds its own copy of the handle and tests it when called, so a prompt that
  // outlives the UIManager does nothing instead of calling into a destroyed object.
  prompt->OnLevelFailedPannelShow = [ui] {
    if (ui) ui->OnLevelFailedPannelShow();
  };
  p.watchVideo = prompt->gameObject();
  return p;
}

}  // namespace gameplay

/*
 * Builds the main menu's pop-ups as closed widget trees: a dimmed root on the canvas, a card
 * inside it and the controls on that card. Most builders then add a handler component, give it the
 * objects it works on, and bind the buttons either to that handler or to the shared
 * MainMenuHandler. The roots are switched off at the end, and the menu's fields receive the
 * objects through which the panels are reached. Several builders read fields that others have
 * filled, so the order matters: the logo and the menu panel come first, and the back key's dialog
 * follows the settings and info panels.
 */
#include "scenes/MainMenuPanels.h"

#include <string>

#include "menus/ChangeNameHandler.h"
#include "menus/ExitPanel.h"
#include "menus/ExitPannelHandler.h"
#include "menus/InfoPannelHandler.h"
#include "menus/OptionsPannelHandler.h"
#include "menus/RestoreScaleOnEnable.h"
#include "menus/SettingPannelHandler.h"
#include "menus/TutorialPannelHandler.h"
#include "platform/ui/InputField.h"
#include "scenes/MainMenuWidgets.h"
#include "scenes/OptionsPanel.h"

namespace mainmenu {

using namespace mmui;

namespace {

// One row of the settings panel: a caption and an on/off pair at the same place.
dl::GameObject* ToggleRow(Build& b, dl::GameObject* card, const char* name, glm::vec2 at, const char* caption,
                          const char* onName, const char* offName, dl::Handle<dl::Button>& on,
                          dl::Handle<dl::Button>& off, void (MainMenuHandler::*toggle)()) {
  dl::GameObject* row = dl::ui::CreateElement(b.e, card, name, {0.5f, 0.5f}, at, {440, 72})->gameObject();
  // At scale zero the row has no visible extent. The caller passes it on to SettingPannelHandler,
  // so a control added as a child of this row grows and shrinks with it.
  RestAt(row, 0.0f);
  Label(b.e, row, "Caption", {0.0f, 0.5f}, {0, 0}, {260, 60}, caption, 30, kWhite, true)->alignment =
      dl::TextAnchor::MiddleLeft;
  // Both buttons share one anchor, offset and size, so they cover each other exactly. Neither is
  // hidden here; the references passed in as on and off give the menu access to the pair.
  dl::Button* onButton = MakeButton(b.e, row, onName, {1.0f, 0.5f}, {0, 0}, {150, 64}, "ON", kGreen, 28);
  dl::Button* offButton = MakeButton(b.e, row, offName, {1.0f, 0.5f}, {0, 0}, {150, 64}, "OFF", kGrey, 28);
  // Both buttons run the same operation, which takes no argument and so is not told which of the
  // two was pressed.
  Bind(onButton, b.h, toggle);
  Bind(offButton, b.h, toggle);
  on = onButton;
  off = offButton;
  return row;
}

}  // namespace

void BuildSettingsPanel(Build& b) {
  dl::GameObject* root = PanelRoot(b.e, b.canvas, "SettingPanel");
  dl::GameObject* card = Card(b.e, root, "SettingsContent", {580, 500}, 0.0f);
  Label(b.e, card, "SettingsTitle", {0.5f, 1.0f}, {0, -28}, {500, 60}, "SETTINGS", 44, kWhite, true);

  auto* handler = root->AddComponent<SettingPannelHandler>();
  handler->SettingPanel = root;
  // The button fields go in by reference, so ToggleRow itself fills the menu's MusicButton and
  // MusicButtonDisable; the row it returns belongs to the handler.
  handler->music = ToggleRow(b, card, "MusicToggle", {0, 80}, "MUSIC", "MusicButton", "MusicButtonDisable",
                             b.menu.MusicButton, b.menu.MusicButtonDisable, &MainMenuHandler::MusicEnable);
  handler->sound =
      ToggleRow(b, card, "SoundToggle", {0, -10}, "SOUND EFFECTS", "EffectsButton", "EffectButtonDisable",
                b.menu.EffectsButton, b.menu.EffectButtonDisable, &MainMenuHandler::EffectsEnable);
  dl::Button* info =
      MakeButton(b.e, card, "SettingsInfoButton", {0.5f, 0.5f}, {0, -110}, {440, 64}, "ABOUT", kGrey);
  Bind(info, b.h, &MainMenuHandler::InfoButtonClick);
  // Card, rows, this button and the close button each start at scale zero on their own, and the
  // handler gets the rows and these two buttons. The title and the options button have no zero
  // scale of their own and are collapsed by the card's alone.
  RestAt(info->gameObject(), 0.0f);
  handler->info = info->gameObject();
  dl::Button* back =
      MakeButton(b.e, card, "CloseSettingsButton", {1.0f, 1.0f}, {-16, -20}, {60, 60}, "X", kRed, 30);
  dl::Handle<SettingPannelHandler> sh(handler);
  Bind(back, sh, &SettingPannelHandler::OnSettingPannelClose);
  RestAt(back->gameObject(), 0.0f);
  handler->back = back->gameObject();

  // Everything else a PC player sets lives on the options screen over this panel.
  dl::GameObject* options = BuildOptionsPanel(b);
  dl::Button* more = MakeButton(b.e, card, "OptionsButton", {0.5f, 0.5f}, {0, -190}, {440, 64},
                                "CONTROLS & DISPLAY", kGrey, 24);
  // The result is used without a check: BuildOptionsPanel has to return an object, and the
  // OptionsPannelHandler has to sit on that very object, not on a child.
  Bind(more, dl::Handle<OptionsPannelHandler>(options->GetComponent<OptionsPannelHandler>()),
       &OptionsPannelHandler::OnOptionsPannelOpen);

  root->SetActive(false);
  // BuildBackKeyExit reads this field, so this builder has to run before it.
  b.menu.SettingPanel = root;
}

void BuildInfoPanel(Build& b) {
  dl::GameObject* root = PanelRoot(b.e, b.canvas, "InfoPannel");
  dl::GameObject* card = Card(b.e, root, "InfoContent", {720, 480}, 0.0f);
  dl::Image* logo = dl::ui::CreateImage(b.e, card, "InfoLogo", {0.5f, 1.0f}, {0, -36}, {380, 96}, kRed);
  logo->raycastTarget = false;
  Label(b.e, logo->gameObject(), "InfoLogoText", {0.5f, 0.5f}, {0, 0}, {360, 90}, "DEADLINE", 60, kWhite,
        true);
  // The logo's text is its child and collapses with it, so one scale covers both.
  RestAt(logo->gameObject(), 0.0f);
  Label(b.e, card, "InfoTitle", {0.5f, 1.0f}, {0, -142}, {660, 40}, b.content.infoTitle, 30, kGold, true);
  Label(b.e, card, "InfoBody", {0.5f, 0.5f}, {0, -20}, {660, 150}, b.content.infoBody, 24, kMuted);
  Label(b.e, card, "InfoVersion", {0.0f, 0.0f}, {24, 22}, {240, 30}, b.content.version, 20, kMuted)
      ->alignment = dl::TextAnchor::MiddleLeft;
  dl::Button* privacy =
      MakeButton(b.e, card, "PrivacyButton", {0.5f, 0.0f}, {0, 24}, {280, 56}, "PRIVACY POLICY", kGrey, 22);
  Bind(privacy, b.h, &MainMenuHandler::Privacy);
  dl::Button* back =
      MakeButton(b.e, card, "CloseInfoButton", {1.0f, 1.0f}, {-16, -20}, {60, 60}, "X", kRed, 30);
  RestAt(back->gameObject(), 0.0f);

  auto* handler = root->AddComponent<InfoPannelHandler>();
  handler->back = back->gameObject();
  handler->InfoPannel = root;
  handler->Pannel = card;
  // Takes the field's value as it is now, so BuildMenuPanel must already have set it; a later
  // assignment to the menu's field would not reach this handler.
  handler->MainMenuPannel = b.menu.MainMenuPannel;
  // This is the panel's own small logo, not the title logo kept in b.menu.Logo.
  handler->Logo = logo;
  Bind(back, dl::Handle<InfoPannelHandler>(handler), &InfoPannelHandler::OnInfoPannelClose);

  root->SetActive(false);
  b.menu.InfoPannel = root;
}

void BuildExitPanel(Build& b) {
  dl::GameObject* root = PanelRoot(b.e, b.canvas, "ExitPanel");
  dl::GameObject* card = Card(b.e, root, "ExitContent", {580, 320}, 0.0f);
  Label(b.e, card, "ExitTitle", {0.5f, 1.0f}, {0, -40}, {520, 60}, "LEAVE THE GAME?", 42, kWhite, true);
  Label(b.e, card, "ExitHint", {0.5f, 0.5f}, {0, 14}, {520, 40}, "Your progress is saved.", 24, kMuted);
  dl::Button* yes =
      MakeButton(b.e, card, "ExitYesButton", {0.5f, 0.0f}, {-130, 36}, {220, 72}, "YES", kRed, 32);
  dl::Button* no = MakeButton(b.e, card, "ExitNoButton", {0.5f, 0.0f}, {130, 36}, {220, 72}, "NO", kGrey, 32);
  no->preferredFocus = true;  // Enter on a fresh dialog keeps the player in the game
  RestAt(yes->gameObject(), 0.0f);
  RestAt(no->gameObject(), 0.0f);
  // The answers go to different objects: YES to the menu's handler, NO to the panel's own. That is
  // why NO is bound further down, once the panel's handler exists.
  Bind(yes, b.h, &MainMenuHandler::OnClickExitYes);

  auto* handler = root->AddComponent<ExitPannelHandler>();
  handler->ExitPannel = root;
  handler->Pannel = card;
  handler->MainMenuPannel = b.menu.MainMenuPannel;
  // The handler's fields take the Image on each button's object, not the Button, so both objects
  // need an Image component.
  handler->Yes = yes->gameObject()->GetComponent<dl::Image>();
  handler->No = no->gameObject()->GetComponent<dl::Image>();
  Bind(no, dl::Handle<ExitPannelHandler>(handler), &ExitPannelHandler::OnExitPannelClose);

  root->SetActive(false);
  b.menu.ExitPanel = root;
}

void BuildNamePanel(Build& b) {
  dl::GameObject* root = PanelRoot(b.e, b.canvas, "ChangeNamePannel");
  // The card rests at full scale here, unlike in the settings, info and exit panels, so nothing
  // has to enlarge it before it can be seen.
  dl::GameObject* card = Card(b.e, root, "NameContent", {600, 340}, 1.0f);
  card->AddComponent<RestoreScaleOnEnable>();
  Label(b.e, card, "NameTitle", {0.5f, 1.0f}, {0, -34}, {540, 56}, "ENTER YOUR NAME", 40, kWhite, true);
  dl::InputField* field = dl::ui::CreateInputField(b.e, card, "NameInput", {0.5f, 0.5f}, {0, 10}, {480, 72},
                                                   "Type your name", b.content.nameCharacterLimit);
  // The field may have no text component, in which case the font size is left as it was created.
  if (auto* t = field->textComponent.Get()) t->fontSize = 32;
  dl::Button* ok =
      MakeButton(b.e, card, "NameOkButton", {0.5f, 0.0f}, {-120, 34}, {200, 68}, "OK", kGreen, 30);
  ok->interactable = false;  // nothing typed yet
  dl::Button* close =
      MakeButton(b.e, card, "CloseNameButton", {0.5f, 0.0f}, {120, 34}, {200, 68}, "CANCEL", kGrey, 28);

  auto* handler = root->AddComponent<ChangeNameHandler>();
  // The handler gets both the input field and the OK button. Since OK starts disabled and nothing
  // in this builder enables it, that has to happen through these references.
  handler->InputText = field->textComponent;
  handler->input = field;
  handler->ChangeNamePannel = root;
  // Without a logo the handler gets null instead of a call through an empty field; with BuildLogo
  // run first, it gets the logo's object.
  handler->logo = b.menu.Logo ? b.menu.Logo->gameObject() : nullptr;
  handler->Ok = ok;
  dl::Handle<ChangeNameHandler> nh(handler);
  Bind(ok, nh, &ChangeNameHandler::SetNamePannel);
  Bind(close, nh, &ChangeNameHandler::CloseNamePannel);
  // Enter in the field is the OK button (and does nothing while OK is not usable).
  dl::Handle<dl::Button> okHandle(ok);
  // The listener outlives this function, so it holds a handle by value and looks the button up on
  // each submit, doing nothing once the button is gone. Inside the lambda, b is the button and
  // hides the Build parameter.
  field->onSubmit.AddListener([okHandle](const std::string&) {
    if (dl::Button* b = okHandle.Get()) b->Press();
  });

  root->SetActive(false);
  b.menu.ChangeNamePannel = root;
}

void BuildTutorialPanel(Build& b) {
  dl::GameObject* root = PanelRoot(b.e, b.canvas, "TutorialPannel");
  dl::GameObject* card = Card(b.e, root, "TutorialContent", {820, 500}, 1.0f);
  card->AddComponent<RestoreScaleOnEnable>();
  Label(b.e, card, "TutorialTitle", {0.5f, 1.0f}, {0, -30}, {700, 56}, "HOW TO PLAY", 40, kWhite, true);
  dl::GameObject* pages =
      dl::ui::CreateElement(b.e, card, "TutorialScreens", {0.5f, 0.5f}, {0, -10}, {620, 300})->gameObject();
  const auto& content = b.content.tutorial;
  for (int i = 0; i < MenuContent::kTutorialPages; ++i) {
    // Names and labels count from 1 while the content is indexed from 0: i = 0 gives
    // "TutorialPage1" and "1 / 5" with content[0]. The 5 is plain text, so a change to
    // kTutorialPages has to be repeated in that label.
    const std::string n = std::to_string(i + 1);
    dl::GameObject* page =
        dl::ui::CreateElement(b.e, pages, "TutorialPage" + n, {0.5f, 0.5f}, {0, 0}, {620, 300})->gameObject();
    Label(b.e, page, "PageNumber", {0.5f, 1.0f}, {0, 0}, {600, 30}, n + " / 5", 22, kMuted);
    Label(b.e, page, "PageTitle", {0.5f, 1.0f}, {0, -40}, {600, 60}, content[i].title, 38, kGold, true);
    Label(b.e, page, "PageBody", {0.5f, 0.5f}, {0, -40}, {600, 160}, content[i].body, 26, kWhite);
    // Leaves page one as the sole active page, the state the arrows start from.
    page->SetActive(i == 0);
  }
  dl::Button* left =
      MakeButton(b.e, card, "TutorialLeftButton", {0.0f, 0.5f}, {20, -10}, {64, 96}, "<", kGrey, 40);
  dl::Button* right =
      MakeButton(b.e, card, "TutorialNextButton", {1.0f, 0.5f}, {-20, -10}, {64, 96}, ">", kRed, 40);
  dl::Button* close =
      MakeButton(b.e, card, "CloseTutorialButton", {0.5f, 0.0f}, {0, 24}, {240, 60}, "GOT IT", kGreen, 28);

  auto* handler = root->AddComponent<TutorialPannelHandler>();
  handler->TutorialPannel = root;
  // The handler gets the container rather than a list of pages. The pages are its only children,
  // and anything else placed in there would be mixed in with them.
  handler->TutorialScreens = pages;
  dl::Handle<TutorialPannelHandler> th(handler);
  Bind(right, th, &TutorialPannelHandler::TutorialScreenRightBtnClick);
  Bind(left, th, &TutorialPannelHandler::TutorialScreenLeftBtnClick);
  Bind(close, th, &TutorialPannelHandler::TutorialCloseBtnClick);

  root->SetActive(false);
  b.menu.TutorialPannel = root;
}

void BuildLeaderboardPanel(Build& b) {
  dl::GameObject* root = PanelRoot(b.e, b.canvas, "LeaderboardPanel");
  dl::GameObject* card = Card(b.e, root, "LeaderBoardPannel", {600, 360}, 1.0f);
  Label(b.e, card, "LeaderboardTitle", {0.5f, 1.0f}, {0, -34}, {540, 56}, b.content.leaderboardTitle, 40,
        kWhite, true);
  Label(b.e, card, "LeaderboardBody", {0.5f, 0.5f}, {0, 0}, {540, 120}, b.content.leaderboardBody, 26,
        kMuted);
  dl::Button* close =
      MakeButton(b.e, card, "CloseLeaderboardButton", {0.5f, 0.0f}, {0, 28}, {220, 64}, "CLOSE", kGrey, 28);
  // No operation closes the leaderboard: the scene hides the panel itself.
  dl::Handle<dl::GameObject> r(root);
  close->onClick.AddListener([r] {
    if (dl::GameObject* o = r.Get()) o->SetActive(false);
  });
  root->SetActive(false);
  // The menu's field takes the card, whereas the panels above store their root. The close button
  // switches off the root, which is the card's parent.
  b.menu.LeaderBoardPannel = card;
}

void BuildBackKeyExit(Build& b) {
  dl::GameObject* root = PanelRoot(b.e, b.canvas, "ExitDialog");
  dl::GameObject* card = Card(b.e, root, "ExitDialogContent", {560, 280}, 1.0f);
  Label(b.e, card, "ExitDialogTitle", {0.5f, 1.0f}, {0, -44}, {500, 60}, "QUIT DEADLINE?", 42, kWhite, true);
  dl::Button* yes =
      MakeButton(b.e, card, "ExitDialogYesButton", {0.5f, 0.0f}, {-120, 36}, {200, 68}, "QUIT", kRed, 30);
  dl::Button* no =
      MakeButton(b.e, card, "ExitDialogNoButton", {0.5f, 0.0f}, {120, 36}, {200, 68}, "STAY", kGrey, 30);
  // As in the exit panel, the answer that stays in the game takes the focus.
  no->preferredFocus = true;
  root->SetActive(false);

  // The component sits on an object of its own, outside the dialog, so deactivating the root does
  // not switch it off along with the dialog.
  auto* back = b.e.CreateObject("BackKeyExit")->AddComponent<ExitPanel>();
  back->exitDialog = root;
  back->logo = b.menu.Logo ? b.menu.Logo->gameObject() : nullptr;
  // These two fields are read once, here. Run before the info and settings builders, this would
  // hand over fields that are not filled yet.
  back->infoPanel = b.menu.InfoPannel;
  back->settingPanel = b.menu.SettingPanel;
  dl::Handle<ExitPanel> eh(back);
  Bind(yes, eh, &ExitPanel::Yes);
  Bind(no, eh, &ExitPanel::No);
}

}  // namespace mainmenu

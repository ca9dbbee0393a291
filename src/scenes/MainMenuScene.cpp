/*
 * Assembles the main menu: one MainMenuHandler filled with the shared game data and the content's
 * links, a canvas, and the widgets whose clicks call back into that handler. A Build value carries
 * the engine, canvas, handler and content through the builders, which create objects and store the
 * ones the handler needs in its fields. These fields also link the builders to each other, so the
 * logo and the menu panel are made before the pop-ups that read them. After the build, control
 * comes from button clicks, which reach the handler through handles.
 */
#include "scenes/MainMenuScene.h"

#include <string>
#include <vector>

#include "core/GameDataAsset.h"
#include "menus/MainMenuHandler.h"
#include "menus/Share.h"
#include "platform/render/Camera.h"
#include "scenes/MainMenuArt.h"
#include "scenes/MainMenuPanels.h"
#include "scenes/MainMenuWidgets.h"

namespace {

using namespace mmui;
using mainmenu::Build;

void BuildBackdrop(Build& b) {
  dl::GameObject* cam = b.e.CreateObject("MainCamera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<dl::Camera>();
  camera->clearFlags = dl::Camera::Clear::SolidColor;
  camera->backgroundColor = kBackground;

  dl::Image* sky = dl::ui::CreateImage(b.e, b.canvas, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0});
  sky->sprite = mainmenuart::NightSky();
  // The image is created with size zero; stretching it over the canvas is what gives it an extent.
  sky->gameObject()->GetComponent<dl::RectTransform>()->Stretch();
  // The backdrop is decoration, so the sky, the moon and the skyline are all kept from catching
  // clicks.
  sky->raycastTarget = false;
  dl::Image* moon =
      dl::ui::CreateImage(b.e, b.canvas, "Moon", {0.16f, 0.72f}, {0, 0}, {240, 240}, {0.85f, 0.3f, 0.22f, 1});
  moon->sprite = mainmenuart::Moon();
  moon->raycastTarget = false;
  dl::Image* skyline = dl::ui::CreateImage(b.e, b.canvas, "Skyline", {0.5f, 0.0f}, {0, 0}, {0, 230});
  skyline->sprite = mainmenuart::Skyline();
  skyline->color = {0.02f, 0.01f, 0.02f, 1.0f};
  skyline->raycastTarget = false;
  auto* rt = skyline->gameObject()->GetComponent<dl::RectTransform>();
  // The anchors span the whole bottom edge, so the width follows the canvas. The size given above
  // adds 0 to that width and keeps the height at 230.
  rt->anchorMin = {0.0f, 0.0f};
  rt->anchorMax = {1.0f, 0.0f};
}

void BuildLogo(Build& b) {
  // An invisible frame that pulses with the title inside it.
  dl::Image* logo =
      dl::ui::CreateImage(b.e, b.canvas, "Logo", {0.5f, 1.0f}, {0, -100}, {760, 190}, glm::vec4(0));
  // A fully transparent image can still be a click target, so the frame is taken out of hit
  // testing explicitly.
  logo->raycastTarget = false;
  Label(b.e, logo->gameObject(), "LogoTitle", {0.5f, 1.0f}, {0, 0}, {760, 140}, "DEADLINE", 128, kRed, true);
  Label(b.e, logo->gameObject(), "LogoSubtitle", {0.5f, 0.0f}, {0, 6}, {760, 40},
        "Z O M B I E   S H O O T E R", 28, kMuted);
  // The name panel and the back key's dialog take their logo object from this field, and use null
  // if it is empty.
  b.menu.Logo = logo;
}

void BuildCornerGroups(Build& b, dl::GameObject* menuPanel) {
  // Settings, share and exit: the group the settings cascades walk.
  dl::GameObject* corner =
      dl::ui::CreateElement(b.e, menuPanel, "SettingButton", {1.0f, 1.0f}, {-28, -24}, {486, 64})
          ->gameObject();
  const struct {
    const char* name;
    const char* label;
    glm::vec4 colour;
  } kCorner[] = {
      {"SettingsButton", "SETTINGS", kGrey}, {"ShareButton", "SHARE", kGrey}, {"ExitButton", "EXIT", kRed}};
  std::vector<dl::Button*> corners;
  // Buttons are 150 wide at a step of 168, leaving gaps of 18. The third ends at 2 * 168 + 150 =
  // 486, the width of the group, so a fourth button needs a wider group.
  for (int i = 0; i < 3; ++i)
    corners.push_back(MakeButton(b.e, corner, kCorner[i].name, {0.0f, 0.5f}, {i * 168.0f, 0}, {150, 64},
                                 kCorner[i].label, kCorner[i].colour, 24));
  Bind(corners[0], b.h, &MainMenuHandler::SettingBtn);
  // The share button gets two listeners: this one for the click itself and the next for the
  // staggered appearance of the links.
  Bind(corners[1], b.h, &MainMenuHandler::ShareButtonClick);
  Bind(corners[1], b.h, &MainMenuHandler::CountDown);  // the links appear one by one
  Bind(corners[2], b.h, &MainMenuHandler::ExitButtonClick);
  b.menu.SettingButton = corner;

  // The social links take the corner's place while open.
  dl::GameObject* social =
      dl::ui::CreateElement(b.e, menuPanel, "Socialmediabutton", {1.0f, 1.0f}, {-28, -24}, {646, 64})
          ->gameObject();
  const struct {
    const char* name;
    const char* label;
    void (MainMenuHandler::*op)();
  } kLinks[] = {{"FacebookButton", "FACEBOOK", &MainMenuHandler::Fb},
                {"TwitterButton", "TWITTER", &MainMenuHandler::Twitter},
                {"YouTubeButton", "YOUTUBE", &MainMenuHandler::YouTube}};
  // Links are 130 wide at a step of 142. The message button takes slot 3 and the close button slot
  // 4, which ends at 4 * 142 + 78 = 646, the group's width.
  for (int i = 0; i < 3; ++i) {
    dl::Button* link = MakeButton(b.e, social, kLinks[i].name, {0.0f, 0.5f}, {i * 142.0f, 0}, {130, 64},
                                  kLinks[i].label, kGrey, 20);
    Bind(link, b.h, kLinks[i].op);
  }
  dl::Button* message = MakeButton(b.e, social, "ShareMessageButton", {0.0f, 0.5f}, {3 * 142.0f, 0},
                                   {130, 64}, "SHARE", kGreen, 20);
  // Share sits on the button's own object and carries its text, so the message is fixed when the
  // menu is built.
  auto* share = message->gameObject()->AddComponent<Share>();
  share->_body = b.content.shareMessage;
  Bind(message, dl::Handle<Share>(share), &Share::ShareSimpleText);
  dl::Button* close =
      MakeButton(b.e, social, "CloseSocialButton", {0.0f, 0.5f}, {4 * 142.0f, 0}, {78, 64}, "X", kRed, 28);
  Bind(close, b.h, &MainMenuHandler::Cross);
  Bind(close, b.h, &MainMenuHandler::CountDownSocialMediaOff);
  // Cross leaves the corner group hidden; the scene brings it back, one button at a time.
  dl::Handle<MainMenuHandler> h = b.h;
  // Added after Cross because it has to undo the hidden state Cross leaves; run before it, the
  // group would end up hidden again.
  close->onClick.AddListener([h] {
    MainMenuHandler* menu = h.Get();
    // The group is looked up at click time through the handle, so a destroyed menu or an empty
    // field ends the listener quietly.
    dl::GameObject* group = menu ? menu->SettingButton.Get() : nullptr;
    if (!group) return;
    // The children go off before the group comes on. Otherwise all the corner buttons would show
    // at once instead of returning one at a time.
    for (dl::GameObject* child : group->children()) child->SetActive(false);
    group->SetActive(true);
    menu->CountDownSettingButtonON();
  });
  // The links start inactive one by one as well as through their group, because activating the
  // group alone must not reveal them all; CountDown brings them in.
  for (dl::GameObject* child : social->children()) child->SetActive(false);
  social->SetActive(false);
  b.menu.Socialmediabutton = social;
}

void BuildMenuPanel(Build& b) {
  dl::GameObject* panel =
      dl::ui::CreateElement(b.e, b.canvas, "MainMenuPannel", {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
  panel->GetComponent<dl::RectTransform>()->Stretch();
  // Set before any pop-up is built: the info and exit panels copy this field into their handlers.
  b.menu.MainMenuPannel = panel;

  dl::Button* play =
      MakeButton(b.e, panel, "PlayButton", {0.5f, 0.5f}, {0, -40}, {380, 120}, "PLAY", kRed, 64);
  Bind(play, b.h, &MainMenuHandler::PlayButtonClick);
  b.menu.PlayButton = play->gameObject();

  // The player's name, top left.
  dl::Image* badge = dl::ui::CreateImage(b.e, panel, "PlayerBadge", {0.0f, 1.0f}, {28, -24}, {380, 64}, kBar);
  dl::Text* name = Label(b.e, badge->gameObject(), "PlayerNameLabel", {0.0f, 0.5f}, {18, 0}, {250, 56},
                         b.content.playerNameLabel, 28, kGold, true);
  name->alignment = dl::TextAnchor::MiddleLeft;
  // The label shows the content's placeholder at first; the menu keeps the text object so that the
  // name can be replaced.
  b.menu.NameText = name;
  dl::Button* rename = MakeButton(b.e, badge->gameObject(), "ChangeNameButton", {1.0f, 0.5f}, {-8, 0},
                                  {100, 50}, "EDIT", kGrey, 22);
  Bind(rename, b.h, &MainMenuHandler::ChangeNameButtonClick);

  BuildCornerGroups(b, panel);

  // The bottom row, clear of the standard banner at the bottom edge.
  const struct {
    const char* name;
    const char* label;
    void (MainMenuHandler::*op)();
  } kRow[] = {{"TutorialButton", "HOW TO PLAY", &MainMenuHandler::TutorialButtonClick},
              {"LeaderboardButton", "LEADERBOARD", &MainMenuHandler::LeaderBoardButtonClick},
              {"MoreGamesButton", "MORE GAMES", &MainMenuHandler::MoreGamesButtonClick},
              {"RateUsButton", "RATE US", &MainMenuHandler::RateUsButtonClick},
              {"InfoButton", "ABOUT", &MainMenuHandler::InfoButtonClick}};
  // Five buttons, 190 wide at a step of 210, end at 4 * 210 + 190 = 1030, the width of the row.
  dl::GameObject* row =
      dl::ui::CreateElement(b.e, panel, "BottomBar", {0.5f, 0.0f}, {0, 84}, {1030, 64})->gameObject();
  for (int i = 0; i < 5; ++i) {
    dl::Button* button = MakeButton(b.e, row, kRow[i].name, {0.0f, 0.5f}, {i * 210.0f, 0}, {190, 64},
                                    kRow[i].label, kGrey, 22);
    Bind(button, b.h, kRow[i].op);
    // Index 1 is the leaderboard's entry in kRow. Reordering the table without changing this test
    // would store a different button.
    if (i == 1) b.menu.LeaderboardButton = button;
  }
}

}  // namespace

void BuildMainMenuScene(dl::Engine& e) {
  // Held by reference here and in Build, so the shared content has to stay alive while the
  // builders run.
  const MenuContent& content = MenuContent::Shared();
  auto* menu = e.CreateObject("MainMenuHandler")->AddComponent<MainMenuHandler>();
  menu->Gdata = GameDataAsset::Shared();
  menu->RateUsAndriod = content.rateUs;
  menu->MoreAppAndriod = content.moreGames;
  menu->FacebookPage = content.facebook;
  menu->TwitterPage = content.twitter;
  menu->YouTubePage = content.youtube;
  menu->PrivacyPolicyPage = content.privacy;

  // The handler goes in twice: the reference lets the builders fill its fields directly, and the
  // handle is what listeners copy, since they live on after b and can then notice that the handler
  // is gone.
  Build b{e, dl::ui::CreateCanvas(e, "MainMenuCanvas"), *menu, dl::Handle<MainMenuHandler>(menu), content};
  BuildBackdrop(b);
  BuildLogo(b);
  BuildMenuPanel(b);
  Label(e, b.canvas, "VersionLabel", {1.0f, 0.0f}, {-16, 6}, {240, 26}, content.version, 18, kMuted)
      ->alignment = dl::TextAnchor::MiddleRight;
  mainmenu::BuildLeaderboardPanel(b);
  mainmenu::BuildTutorialPanel(b);
  mainmenu::BuildNamePanel(b);
  mainmenu::BuildSettingsPanel(b);
  mainmenu::BuildInfoPanel(b);
  mainmenu::BuildExitPanel(b);
  // Comes last because it reads the settings and info panels from the menu's fields.
  mainmenu::BuildBackKeyExit(b);
}

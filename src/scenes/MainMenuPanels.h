#pragma once
// The main menu's pop-up panels, built for MainMenuScene: settings, info, exit confirmation, name
// entry, tutorial, leaderboard and the back key's exit dialog. Each builder adds its panel
// (closed) to the canvas and fills the menu's fields that refer to it.
#include "menus/MainMenuHandler.h"
#include "platform/engine/Engine.h"
#include "scenes/MenuContent.h"

namespace mainmenu {

struct Build {
  dl::Engine& e;
  dl::GameObject* canvas;
  MainMenuHandler& menu;
  dl::Handle<MainMenuHandler> h;
  const MenuContent& content;
};

void BuildSettingsPanel(Build& b);
void BuildInfoPanel(Build& b);
void BuildExitPanel(Build& b);
void BuildNamePanel(Build& b);
void BuildTutorialPanel(Build& b);
void BuildLeaderboardPanel(Build& b);
// The back key's own exit dialog (ExitPanel), shown at full size without animation.
void BuildBackKeyExit(Build& b);

}  // namespace mainmenu

/*
 * Opening hands three buttons to one chain, while closing starts four independent shrinks in the
 * same call.
 */
#include "menus/PausePannelHandler.h"

#include "menus/PanelTween.h"

void PausePannelHandler::OnPausePannelOpen() {
  panels::Chain({{Resume}, {MainMenu}, {Restart}});
}

void PausePannelHandler::OnPausePannelClose() {
  for (const auto& e : {Resume, Restart, MainMenu, panel}) panels::Pop(e, 0.0f, panels::kShrinkSeconds);
}

#include "menus/SettingPannelHandler.h"

#include "menus/MenuAds.h"
#include "menus/MenuClick.h"
#include "menus/PanelTween.h"

void SettingPannelHandler::OnSettingPannelOpen() {
  PlayMenuClick();
  panels::Chain({{music}, {sound}, {info}, {back}});
}

void SettingPannelHandler::OnSettingPannelClose() {
  PlayMenuClick();
  if (MonetizationManager* ads = MenuAds()) ads->HideBigBanner();
  // The panel hides in the same step; the shrinks still run on the hidden elements, so they rest
  // at scale 0 for the next opening.
  for (const auto& e : {music, sound, info}) panels::Pop(e, 0.0f, panels::kShrinkSeconds);
  if (dl::GameObject* p = SettingPanel.Get()) p->SetActive(false);
}

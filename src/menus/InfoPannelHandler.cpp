/*
 * Animates the info panel in and out with element chains. The closing callback hides the big
 * banner and shows the menu before it switches the root off, and it does nothing if the handler
 * was destroyed while the chain ran.
 */
#include "menus/InfoPannelHandler.h"

#include "menus/MenuAds.h"
#include "menus/MenuClick.h"
#include "menus/PanelTween.h"

void InfoPannelHandler::Awake() {
  PlayMenuClick();
}

void InfoPannelHandler::OnInfoPannelOpen() {
  panels::Chain({{Pannel}, {panels::ObjectOf(Logo)}, {back}});
}

void InfoPannelHandler::OnInfoPannelClose() {
  PlayMenuClick();
  const float s = panels::kShrinkSeconds;
  dl::Handle<InfoPannelHandler> self(this);
  panels::Chain({{back, 0.0f, s}, {panels::ObjectOf(Logo), 0.0f, s}, {Pannel, 0.0f, s}}, [self] {
    if (!self) return;
    if (MonetizationManager* ads = MenuAds()) ads->HideBigBanner();
    if (dl::GameObject* menu = self->MainMenuPannel.Get()) menu->SetActive(true);
    if (dl::GameObject* root = self->InfoPannel.Get()) root->SetActive(false);
  });
}

/*
 * Plays the exit confirmation's opening and closing as chains of element tweens. The panel's root
 * is switched off only when the closing chain has ended, because hiding it earlier would cut the
 * animation short; the callback tests its handle in case the handler is gone.
 */
#include "menus/ExitPannelHandler.h"

#include "menus/MenuAds.h"
#include "menus/MenuClick.h"
#include "menus/PanelTween.h"

void ExitPannelHandler::OnExitPannelOpen() {
  PlayMenuClick();
  panels::Chain({{Pannel}, {panels::ObjectOf(Yes)}, {panels::ObjectOf(No)}});
}

void ExitPannelHandler::OnExitPannelClose() {
  PlayMenuClick();
  const float s = panels::kShrinkSeconds;
  dl::Handle<ExitPannelHandler> self(this);
  panels::Chain(
      {{panels::ObjectOf(Yes), 0.0f, s}, {panels::ObjectOf(No), 0.0f, kNoShrinkSeconds}, {Pannel, 0.0f, s}},
      [self] {
        if (!self) return;
        if (MonetizationManager* ads = MenuAds()) ads->HideBigBanner();
        if (dl::GameObject* menu = self->MainMenuPannel.Get()) menu->SetActive(true);
        if (dl::GameObject* root = self->ExitPannel.Get()) root->SetActive(false);
      });
}

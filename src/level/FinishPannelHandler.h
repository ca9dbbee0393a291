#pragma once
// The level-complete panel. When it first shows in a level it pays 50 coins per zombie killed
// and not paid yet in this visit, shows the whole balance and saves. Its cascade pops the coin
// picture, next, main menu and restart, then freezes the level (time scale 0) behind the panel;
// its close shrinks everything and thaws the level when the panel has gone (0.5 s).
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

class FinishPannelHandler : public dl::Component {
 public:
  static constexpr float kPanelShrinkSeconds = 0.5f;

  dl::Handle<dl::GameObject> panel;      // element: the panel content
  dl::Handle<dl::GameObject> next;       // element
  dl::Handle<dl::GameObject> Restart;    // element
  dl::Handle<dl::GameObject> MainMenu;   // element
  dl::Handle<dl::GameObject> CoinImage;  // element
  dl::Handle<dl::Text> CoinText;

  void Start() override;

  void AddCoinsGamePlay();
  void OnFinishPannelOpen();
  void OnFinishPannelClose();
};

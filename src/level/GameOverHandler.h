#pragma once
// The level-failed panel. When it shows it pays the same 50 coins per zombie kill not paid yet
// in this visit as the level-complete panel, shows the whole balance and saves. Its cascade pops
// the coin picture, main menu and restart without touching the time scale; its close shrinks
// everything and sets the time scale to 1 when the panel has gone (0.5 s).
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

class GameOverHandler : public dl::Component {
 public:
  static constexpr float kCoinShrinkSeconds = 0.25f;
  static constexpr float kPanelShrinkSeconds = 0.5f;

  dl::Handle<dl::GameObject> panel;      // element: the panel content
  dl::Handle<dl::GameObject> Restart;    // element
  dl::Handle<dl::GameObject> MainMenu;   // element
  dl::Handle<dl::GameObject> CoinImage;  // element
  dl::Handle<dl::Text> CoinText;

  void Start() override;

  void AddCoinsGamePlay();
  void OnGOverPannelOpen();
  void OnGOverPannelClose();
};

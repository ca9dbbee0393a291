#pragma once
// The main menu's exit confirmation: pops its content and the yes and no answers into view; the
// close shrinks them back (yes 0.1 s, no 0.25 s, content 0.1 s) before the menu returns.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

class ExitPannelHandler : public dl::Component {
 public:
  static constexpr float kNoShrinkSeconds = 0.25f;

  dl::Handle<dl::GameObject> ExitPannel;
  dl::Handle<dl::GameObject> Pannel;  // element: the panel content
  dl::Handle<dl::GameObject> MainMenuPannel;
  dl::Handle<dl::Image> Yes;  // element
  dl::Handle<dl::Image> No;   // element

  void OnExitPannelOpen();
  void OnExitPannelClose();
};

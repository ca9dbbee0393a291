#pragma once
// The level's pause panel: pops resume, main menu and restart into view while the level stands
// still; its close shrinks them and the content together (the level controller hides the panel in
// the same step).
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class PausePannelHandler : public dl::Component {
 public:
  dl::Handle<dl::GameObject> Resume;    // element
  dl::Handle<dl::GameObject> Restart;   // element
  dl::Handle<dl::GameObject> MainMenu;  // element
  dl::Handle<dl::GameObject> panel;     // element: the panel content

  void OnPausePannelOpen();
  void OnPausePannelClose();
};

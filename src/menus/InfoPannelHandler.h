#pragma once
// The main menu's info panel: pops its content, the logo and the back button into view, and on
// close shrinks them back in the reverse order before handing the screen back to the menu.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

class InfoPannelHandler : public dl::Component {
 public:
  dl::Handle<dl::GameObject> back;  // element
  dl::Handle<dl::GameObject> InfoPannel;
  dl::Handle<dl::GameObject> Pannel;  // element: the panel content
  dl::Handle<dl::GameObject> MainMenuPannel;
  dl::Handle<dl::Image> Logo;  // element

  // The handler clicks once when it is first created (its panel's first opening).
  void Awake() override;

  void OnInfoPannelOpen();
  void OnInfoPannelClose();
};

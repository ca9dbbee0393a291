#pragma once
// The back key on the main menu: each press flips the exit dialog, acting on the state the flag
// had before the press, so the first press after the scene starts hides the dialog (it is
// already hidden) and the second shows it.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class ExitPanel : public dl::Component {
 public:
  bool isExit = false;
  dl::Handle<dl::GameObject> exitDialog;
  dl::Handle<dl::GameObject> logo;
  dl::Handle<dl::GameObject> infoPanel;
  dl::Handle<dl::GameObject> settingPanel;

  ExitPanel() { Think(dl::ThinkUpdate); }
  void Update() override;

  void ExitDialog();
  void Yes();  // quits the application
  void No();   // hides the dialog; leaves isExit as it is
};

#pragma once
// The main menu's settings panel: pops the music and sound toggles, the info button and the back
// button into view one after another once the menu's entry tween has grown the panel. Its close
// shrinks the toggles and the info button and hides the panel at once; the back button keeps its
// size, so the next opening only grows the other three again.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class SettingPannelHandler : public dl::Component {
 public:
  dl::Handle<dl::GameObject> music;  // element
  dl::Handle<dl::GameObject> sound;  // element
  dl::Handle<dl::GameObject> info;   // element
  dl::Handle<dl::GameObject> back;   // element
  dl::Handle<dl::GameObject> SettingPanel;

  void OnSettingPannelOpen();
  void OnSettingPannelClose();
};

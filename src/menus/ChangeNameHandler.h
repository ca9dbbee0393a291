#pragma once
// The name panel: an input for the player's name, an OK button usable only while the input holds
// something other than nothing or a single space, and a close button. OK hands the name to the
// main menu (label, record, "PlayerName") and marks "setPlayerName" as "yes"; other text is taken
// as typed, spaces included.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

class ChangeNameHandler : public dl::Component {
 public:
  static constexpr float kCloseSeconds = 0.25f;

  dl::Handle<dl::Text> InputText;  // shows the input's text; OK takes its text as the name
  dl::Handle<dl::InputField> input;
  dl::Handle<dl::GameObject> ChangeNamePannel;  // first child is the content
  dl::Handle<dl::GameObject> logo;
  dl::Handle<dl::Button> Ok;

  void Start() override;
  void OnDestroy() override;

  void ValueChangeCheck();
  void SetNamePannel();
  void CloseNamePannel();

 private:
  uint64_t listener_ = 0;
};

#pragma once
// The objectives panel starts the level by itself when the player leaves it standing: after
// `seconds` of game time it presses OK for them (the same ObjectPannelOKBtnClick as the button),
// counting the last seconds down on the button's label. A player who presses OK first stops it.
// It counts only while the player sees the panel: not while a full-screen ad or one of the
// coveredBy panels (the pause panel) is over it.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

class ObjectiveCountdown : public dl::Component {
 public:
  ObjectiveCountdown() { Think(dl::ThinkUpdate); }

  float seconds = 10.0f;
  dl::Handle<dl::Text> label;  // the OK button's label
  std::string caption = "OK";
  std::vector<dl::Handle<dl::GameObject>> coveredBy;  // panels that open over the objectives

  // The player pressed OK: nothing more to count.
  void Cancel() { done_ = true; }
  float left() const { return left_; }

  void OnEnable() override;
  void Update() override;

 private:
  bool Covered() const;
  float left_ = 0.0f;
  bool done_ = false;
};

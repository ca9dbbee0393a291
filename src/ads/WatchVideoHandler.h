#pragma once
// The in-level continue prompt: "watch a video for 10 more seconds" or "no thanks". Watching
// only asks the ad manager for a rewarded video (what a paid-out video does is the level
// controller's). Declining closes the prompt with three short real-time animations, so they play
// while the level is frozen at time scale 0, and hands over to the level-failed panel.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class WatchVideoHandler : public dl::Component {
 public:
  static constexpr float kCloseStep = 0.25f;  // real seconds per closing animation

  dl::Handle<dl::GameObject> WatchVideoBtn;
  dl::Handle<dl::GameObject> NoThanksBtn;
  dl::Handle<dl::GameObject> WatchVideoPannel;  // the whole prompt
  dl::Handle<dl::GameObject> Pannel;            // the prompt's inner panel
  // The level controller's OnLevelFailedPannelShow, bound by the level scene's builder.
  std::function<void()> OnLevelFailedPannelShow;

  void WatchVideo();
  void NoThanksBtnClicked();

 private:
  void Closed();
};

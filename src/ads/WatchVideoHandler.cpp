/*
 * Passes the watch button on to the ad manager, and answers a refusal by shrinking the prompt
 * piece by piece before failing the level.
 */
#include "ads/WatchVideoHandler.h"

#include "ads/MonetizationManager.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

void WatchVideoHandler::WatchVideo() {
  if (MonetizationManager::instance) MonetizationManager::instance->ShowRewardedVideoMediation();
}

void WatchVideoHandler::NoThanksBtnClicked() {
  dl::Handle<WatchVideoHandler> self(this);
  auto shrink = [](const dl::Handle<dl::GameObject>& obj, std::function<void()> then) {
    if (!obj) return then();  // a missing element is skipped, the chain goes on
    dl::Tween::Scale(obj.Get(), 0.0f, kCloseStep)
        .Ease(dl::Ease::InBounce)
        .Realtime()
        .OnComplete(std::move(then));
  };
  // Each step starts the next on completion, about 0.75 s in all. Every step tests the handle
  // again because the component may be destroyed between animations.
  shrink(NoThanksBtn, [self, shrink] {
    if (!self) return;
    shrink(self->WatchVideoBtn, [self, shrink] {
      if (!self) return;
      shrink(self->Pannel, [self] {
        if (self) self->Closed();
      });
    });
  });
}

void WatchVideoHandler::Closed() {
  // Restores normal speed before the level-failed callback runs.
  engine().SetTimeScale(1.0f);
  if (OnLevelFailedPannelShow) OnLevelFailedPannelShow();
  if (WatchVideoPannel) WatchVideoPannel->SetActive(false);
}

/*
 * Counts down afresh on each enable and presses OK once; done_ blocks further counting, whether
 * set by expiry or by Cancel.
 */
#include "level/ObjectiveCountdown.h"

#include <cmath>

#include "level/UIManager.h"

void ObjectiveCountdown::OnEnable() {
  left_ = seconds;
  done_ = false;
}

void ObjectiveCountdown::Update() {
  if (done_) return;
  left_ -= time().deltaTime;
  // Rounds up and stops at 0: 9.2 s left shows 10, and -0.01 shows 0.
  if (dl::Text* t = label.Get()) t->text = caption + "  (" + std::to_string(static_cast<int>(std::ceil(std::max(left_, 0.0f)))) + ")";
  if (left_ > 0.0f) return;
  done_ = true;
  if (dl::Text* t = label.Get()) t->text = caption;
  if (UIManager::Instance) UIManager::Instance->ObjectPannelOKBtnClick();
}

#include "level/ObjectiveCountdown.h"

#include <cmath>

#include "level/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

void ObjectiveCountdown::OnEnable() {
  left_ = seconds;
  done_ = false;
}

bool ObjectiveCountdown::Covered() const {
  // A full-screen ad over the level (the one the level opened with, say) takes the input first.
  const auto* input = engine().FindSystem<dl::InputSystem>();
  if (input && input->ModalOverlayUp()) return true;
  for (const auto& panel : coveredBy)
    if (panel && panel->activeSelf()) return true;
  return false;
}

void ObjectiveCountdown::Update() {
  if (done_) return;
  // Only seconds the player could see the panel count.
  if (Covered()) return;
  left_ -= time().deltaTime;
  if (dl::Text* t = label.Get())
    t->text = caption + "  (" + std::to_string(static_cast<int>(std::ceil(std::max(left_, 0.0f)))) + ")";
  if (left_ > 0.0f) return;
  done_ = true;
  if (dl::Text* t = label.Get()) t->text = caption;
  if (UIManager::Instance) UIManager::Instance->ObjectPannelOKBtnClick();
}

/*
 * Reads the player, the panels and the input system each frame and pushes the result into the HUD.
 * Update writes the ammo label and hit marker, then decides pointer capture, then shows or hides
 * the touch controls. Only touchInUse_ carries over from one frame to the next.
 */
#include "level/LevelHud.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/Weapon.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerCapture.h"

bool LevelHud::AnyPanelUp() const {
  for (const auto& p : panels)
    if (p && p->activeSelf()) return true;
  return false;
}

void LevelHud::Update() {
  dl::FpsPlayer* body = player.Get();
  if (dl::Text* label = ammo.Get()) {
    const dl::Weapon* w = body ? body->currentWeapon() : nullptr;
    // The cases are tested in order, so a reload hides the counts; 7 rounds loaded with 21 in
    // reserve reads "7 / 21".
    if (!w)
      label->text.clear();
    else if (w->reloading())
      label->text = "RELOADING";
    else if (w->data.magazineSize <= 0)
      label->text = "--";
    else
      label->text = std::to_string(w->ammo) + " / " + std::to_string(w->data.reserveAmmo);
  }
  if (dl::GameObject* marker = hitMarker.Get()) {
    const bool show = body && body->hitMarkerVisible();
    if (marker->activeSelf() != show) marker->SetActive(show);
  }

  const auto* input = body ? body->gameObject()->GetComponent<dl::FpsInput>() : nullptr;
  // A missing or disabled input component also frees the mouse, not just death or an open panel.
  const bool playing = body && !body->dead() && input && input->isActiveAndEnabled() && !AnyPanelUp();
  dl::SetPointerCaptured(engine(), playing);

  if (const auto* in = engine().FindSystem<dl::InputSystem>()) {
    // With neither a touch nor mouse movement the last choice stands, so the controls stay up
    // between taps. A touch wins over movement in the same frame.
    if (in->touchCount() > 0) touchInUse_ = true;
    else if (in->mouseDelta() != glm::vec2(0.0f)) touchInUse_ = false;
  }
  if (dl::GameObject* controls = touchControls.Get())
    if (controls->activeSelf() != touchInUse_) controls->SetActive(touchInUse_);
}

/*
 * Each frame Update derives the ammo label, the hit marker and one `playing` flag from the player;
 * that flag decides pointer capture, whether look is held and whether on-screen steering may run.
 * Touch or mouse use is settled next, before the controls are shown or hidden and before
 * SteerWithControls hands their screen rectangles to the input system. An unset label, marker or
 * controls root is skipped.
 */
#include "level/LevelHud.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/Weapon.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerCapture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

bool LevelHud::AnyPanelUp() const {
  for (const auto& p : panels)
    if (p && p->activeSelf()) return true;
  return false;
}

void LevelHud::Update() {
  dl::FpsPlayer* body = player.Get();
  if (dl::Text* label = ammo.Get()) {
    const dl::Weapon* w = body ? body->currentWeapon() : nullptr;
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

  auto* input = body ? body->gameObject()->GetComponent<dl::FpsInput>() : nullptr;
  const bool playing = body && !body->dead() && input && input->isActiveAndEnabled() && !AnyPanelUp();
  dl::SetPointerCaptured(engine(), playing);
  if (input) input->lookHeld = !playing;

  // A touch wins when both happen in one frame. With neither, the last choice stands, so the
  // controls stay up after a finger lifts.
  if (const auto* in = engine().FindSystem<dl::InputSystem>()) {
    if (in->touchCount() > 0)
      touchInUse_ = true;
    else if (in->mouseDelta() != glm::vec2(0.0f))
      touchInUse_ = false;
  }
  if (dl::GameObject* controls = touchControls.Get())
    if (controls->activeSelf() != touchInUse_) controls->SetActive(touchInUse_);
  // Called with false too, so that a death or an open panel clears the controls instead of leaving
  // old rectangles in force.
  SteerWithControls(touchInUse_ && playing);
}

void LevelHud::SteerWithControls(bool on) {
  auto* in = engine().FindSystem<dl::InputSystem>();
  if (!in) return;
  auto* ui = engine().FindSystem<dl::UiSystem>();
  if (!on || !ui || !moveStick || !lookArea || !fireButton) {
    in->ClearOnScreenControls();
    return;
  }
  // Bounding box as (min x, min y, max x, max y), whatever order the corners come in; z - x is
  // therefore the width.
  auto rect = [ui](const dl::GameObject& o) {
    const auto c = ui->ScreenCorners(o);
    glm::vec2 lo = c[0], hi = c[0];
    for (const glm::vec2& p : c) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return glm::vec4(lo, hi);
  };
  dl::InputSystem::OnScreenControls c;
  c.move = rect(*moveStick);
  c.look = rect(*lookArea);
  c.fire = rect(*fireButton);
  c.moveRadius = (c.move.z - c.move.x) * 0.5f;
  in->SetOnScreenControls(c);
  // The knob follows the finger, up to the stick's rim (canvas units: y up).
  if (dl::GameObject* knob = moveKnob.Get()) {
    // Taken from sizeDelta, not from the screen rectangle above: a stick 200 wide has a rim of
    // 100, and a move of (0.5, 0) puts the knob at (50, 0).
    const float rim = moveStick->GetComponent<dl::RectTransform>()->sizeDelta.x * 0.5f;
    knob->GetComponent<dl::RectTransform>()->anchoredPosition = in->onScreenMove() * rim;
  }
}

/*
 * Polls the back key on every update and switches between the exit dialog and the logo, which take
 * each other's place.
 */
#include "menus/ExitPanel.h"

#include "platform/device/DeviceServices.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace {
void SetActive(const dl::Handle<dl::GameObject>& obj, bool on) {
  if (dl::GameObject* o = obj.Get()) o->SetActive(on);
}
}  // namespace

void ExitPanel::Update() {
  if (engine().GetSystem<dl::InputSystem>().BackDown()) ExitDialog();
}

void ExitPanel::ExitDialog() {
  const bool old = isExit;
  isExit = !old;
  if (old) {
    SetActive(exitDialog, true);
    SetActive(logo, false);
    // The info and settings panels are closed to make room for the dialog, and hiding the dialog
    // later does not reopen them.
    SetActive(infoPanel, false);
    SetActive(settingPanel, false);
  } else {
    SetActive(exitDialog, false);
    SetActive(logo, true);
  }
}

void ExitPanel::Yes() {
  engine().GetSystem<dl::DeviceServices>().QuitApplication(engine());
}

void ExitPanel::No() {
  SetActive(exitDialog, false);
  SetActive(logo, true);
}

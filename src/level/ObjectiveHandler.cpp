/*
 * Puts the selected level's objective in the panel and shows its OK button. ObjText does both and
 * gives OK the focus, WriteText does the same and then stops game time, and Update repeats text
 * and button on a fire press. The text is looked up through GameManager::Instance, which must
 * exist by then.
 */
#include "level/ObjectiveHandler.h"

#include "core/GameManager.h"
#include "platform/engine/Assert.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

void ObjectiveHandler::Awake() {
  if (!Instance) Instance = this;
}

const std::string& ObjectiveHandler::Description() const {
  const int level = GameManager::Instance->SelectedLevel;
  // Levels count from 1 and the list from 0: level 3 reads entry 2.
  DL_ASSERT(level >= 1 && static_cast<size_t>(level) <= ObjectiveDescriptions.size(),
            "the objectives panel needs a text for every level number");
  return ObjectiveDescriptions[static_cast<size_t>(level - 1)];
}

void ObjectiveHandler::ObjText() {
  if (dl::GameObject* ok = OkButton.Get()) {
    ok->SetActive(true);
    // OK has the keyboard focus: Enter, Space or the pad's A press it.
    if (auto* ui = engine().FindSystem<dl::UiSystem>())
      if (auto* button = ok->GetComponent<dl::Button>()) ui->SetNavFocus(button);
  }
  if (dl::Text* t = _text.Get()) t->text = Description();
}

void ObjectiveHandler::WriteText(const std::string& msg) {
  message = msg;
  if (dl::Text* t = _text.Get()) t->text.clear();
  ObjText();
  engine().SetTimeScale(0.0f);
}

void ObjectiveHandler::Update() {
  const auto* input = engine().FindSystem<dl::InputSystem>();
  if (!input || !input->FireDown()) return;
  StopAllCoroutines();
  if (dl::GameObject* ok = OkButton.Get()) ok->SetActive(true);
  if (dl::Text* t = _text.Get()) t->text = Description();
}

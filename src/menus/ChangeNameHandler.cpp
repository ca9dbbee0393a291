/*
 * Watches the name input to decide whether OK can be pressed, and passes the accepted name to the
 * main menu. Start adds the listener and OnDestroy removes it by the stored id, so the field does
 * not keep a callback for a destroyed handler. OK hides the panel at once, while the close button
 * shrinks its content first.
 */
#include "menus/ChangeNameHandler.h"

#include "menus/MainMenuHandler.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Tween.h"

void ChangeNameHandler::Start() {
  dl::Handle<ChangeNameHandler> self(this);
  if (dl::InputField* field = input.Get())
    listener_ = field->onValueChanged.AddListener([self](const std::string&) {
      if (self) self->ValueChangeCheck();
    });
}

void ChangeNameHandler::OnDestroy() {
  if (dl::InputField* field = input.Get()) field->onValueChanged.RemoveListener(listener_);
}

// Runs only when the text changes, so until then the button keeps the state it was built with.
void ChangeNameHandler::ValueChangeCheck() {
  dl::InputField* field = input.Get();
  dl::Button* ok = Ok.Get();
  if (!field || !ok) return;
  ok->interactable = field->text() != "" && field->text() != " ";
}

void ChangeNameHandler::SetNamePannel() {
  const std::string name = InputText ? InputText->text : std::string();
  MainMenuHandler::Instance->UpdatePlayerName(name);
  if (dl::GameObject* p = ChangeNamePannel.Get()) p->SetActive(false);
  if (dl::GameObject* l = logo.Get()) l->SetActive(true);
  dl::Prefs::Get().SetString("setPlayerName", "yes");
}

void ChangeNameHandler::CloseNamePannel() {
  dl::GameObject* panel = ChangeNamePannel.Get();
  if (!panel || panel->childCount() == 0) return;
  dl::Handle<dl::GameObject> root = panel;
  dl::Tween::Scale(panel->GetChild(0), 0.0f, kCloseSeconds).Ease(dl::Ease::InOutBack).OnComplete([root] {
    if (dl::GameObject* p = root.Get()) p->SetActive(false);
  });
}

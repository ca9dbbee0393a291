/*
 * Edits UTF-8 text and keeps its labels in step with it. Type and Backspace each build a whole new
 * string and hand it to SetText, which cuts, compares, stores, refreshes and then notifies. Focus
 * is held by UiSystem, so a tap or a first Enter asks it for focus.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {
bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}
}  // namespace

std::string InputField::Limit(std::string value) const {
  if (characterLimit <= 0) return value;
  int chars = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    // Counting lead bytes cuts between characters: with a limit of 2, "aéb" (4 bytes) is cut at
    // byte 3 and keeps "aé".
    if (IsContinuation(static_cast<unsigned char>(value[i]))) continue;
    if (chars == characterLimit) {
      value.resize(i);
      break;
    }
    ++chars;
  }
  return value;
}

void InputField::SetText(std::string value) {
  value = Limit(std::move(value));
  // Compared after the cut, so typing into a full field notifies nobody.
  if (value == text_) return;
  text_ = std::move(value);
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string value) {
  text_ = Limit(std::move(value));
  Refresh();
}

void InputField::Type(std::string_view utf8) {
  if (!IsInteractable()) return;
  std::string add;
  // Bytes from 0x80 up must pass, or multi-byte characters would break; the cast keeps them from
  // comparing as negative.
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) add.push_back(c);
  if (add.empty()) return;
  SetText(text_ + add);
}

void InputField::Backspace() {
  if (!IsInteractable() || text_.empty()) return;
  std::string v = text_;
  // Steps back over continuation bytes to the lead byte, so a whole code point goes.
  size_t i = v.size() - 1;
  while (i > 0 && IsContinuation(static_cast<unsigned char>(v[i]))) --i;
  v.resize(i);
  SetText(std::move(v));
}

bool InputField::focused() const {
  return engine().GetSystem<UiSystem>().focused() == this;
}

bool InputField::OnTap() {
  if (!IsInteractable()) return false;
  engine().GetSystem<UiSystem>().SetFocus(this);
  return true;
}

bool InputField::OnSubmit() {
  if (!IsInteractable()) return false;
  if (!focused()) return OnTap();
  onSubmit.Invoke(text_);
  return true;
}

void InputField::Refresh() {
  if (Text* t = textComponent.Get()) t->text = text_;
  if (Text* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

}  // namespace dl

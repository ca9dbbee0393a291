#pragma once
// A one-line text entry. Its text shows in textComponent; placeholder shows while it is empty.
// Every change of the text, typed or set from code, runs onValueChanged with the new text.
// A tap focuses it; the keyboard then types into the focused field (UiSystem::TypeText).
#include <string>
#include <string_view>

#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace dl {

class InputField : public Selectable {
 public:
  // Most characters the field holds (Unicode code points); 0 means no limit.
  int characterLimit = 0;
  Handle<Text> textComponent;
  Handle<Text> placeholder;
  UiEvent<const std::string&> onValueChanged;
  // Enter pressed while typing into it (a form's OK).
  UiEvent<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  // Cuts the text to characterLimit, shows it, and runs onValueChanged if it changed.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);

  // Keyboard entry: appends typed text (control characters dropped, the limit kept) or deletes
  // the last character. Ignored while the field is not interactable.
  void Type(std::string_view utf8);
  void Backspace();

  bool focused() const;
  bool OnTap() override;
  // Enter while typing: runs onSubmit. Enter on a field not being typed into starts typing.
  bool OnSubmit() override;
  void Start() override { Refresh(); }

 private:
  std::string Limit(std::string value) const;
  void Refresh();

  std::string text_;
};

}  // namespace dl

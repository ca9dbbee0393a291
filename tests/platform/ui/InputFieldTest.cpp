/*
 * These tests change an input field through its own methods and through the UI system, then check
 * the stored text, the text shown, the placeholder and the change events. The fixture builds one
 * field in the middle of a canvas, records every notified value in a list and runs one frame so
 * the field is in its starting state. Keyboard input sent to the UI system reaches the field only
 * while it has the focus, which a tap gives and a tap elsewhere takes away.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

class InputFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    canvas = ui::CreateCanvas(engine, "Canvas");
    field =
        ui::CreateInputField(engine, canvas, "NameInput", {0.5f, 0.5f}, {0, 0}, {400, 60}, "Enter name", 12);
    field->onValueChanged.AddListener([this](const std::string& v) { changes.push_back(v); });
    engine.Tick(1.0f / 60);  // Start: the empty field shows its placeholder
  }
  Text* shown() { return field->textComponent.Get(); }
  Text* placeholder() { return field->placeholder.Get(); }

  Engine engine;
  GameObject* canvas = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> changes;
};

TEST_F(InputFieldTest, ChangesShowAndNotifyOnce) {
  EXPECT_TRUE(placeholder()->enabled());
  field->SetText("Zed");
  EXPECT_EQ(shown()->text, "Zed");
  EXPECT_FALSE(placeholder()->enabled());
  // Setting the same text again must not add an event, which is why the list below holds two
  // entries and not three.
  field->SetText("Zed");  // unchanged: no event
  field->SetText("");
  EXPECT_TRUE(placeholder()->enabled());
  EXPECT_EQ(changes, (std::vector<std::string>{"Zed", ""}));
  // The shown text still follows; only the event is left out.
  field->SetTextWithoutNotify("Quiet");
  EXPECT_EQ(shown()->text, "Quiet");
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
  struct Case {
    int limit;
    std::string in, out;
  };
  // A limit of 0 means no limit, so the 300 characters pass whole. The others are cut by
  // characters: two Japanese characters are kept as six bytes.
  const Case cases[] = {
      {12, "abcdefghijklmnop", "abcdefghijkl"},
      {3, "Zoë!", "Zoë"},  // ë is two bytes, one character
      {2, "日本語", "日本"},
      {0, std::string(300, 'x'), std::string(300, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // Set before the text, because the limit is applied to the text as it comes in.
    field->characterLimit = c.limit;
    field->SetText(c.in);
    EXPECT_EQ(field->text(), c.out);
  }
}

TEST_F(InputFieldTest, TypingAndErasingLikeAKeyboard) {
  // The name panel's edge cases: type, delete everything, a single space, two spaces.
  field->Type("Al");
  field->Type("\n\t");  // control characters are not text
  EXPECT_EQ(field->text(), "Al");
  field->Backspace();
  field->Backspace();
  field->Backspace();  // nothing left: no change, no event
  EXPECT_EQ(field->text(), "");
  field->Type(" ");
  field->Type(" ");
  // Typing "Al" is one event for the whole string, each successful erase is one, and the control
  // characters and the erase on an empty field add none.
  EXPECT_EQ(changes, (std::vector<std::string>{"Al", "A", "", " ", "  "}));

  field->SetText("né");
  field->Backspace();  // a whole character, not half of it
  EXPECT_EQ(field->text(), "n");

  // A field that is not interactable ignores both typing and erasing, while its text stays.
  field->interactable = false;
  field->Type("x");
  field->Backspace();
  EXPECT_EQ(field->text(), "n");
}

TEST_F(InputFieldTest, ATapFocusesTheFieldAndTheKeyboardTypesIntoIt) {
  auto& ui = engine.GetSystem<UiSystem>();
  ui.TypeText("lost");  // nothing focused
  EXPECT_EQ(field->text(), "");
  // The field covers 440 to 840 by 330 to 390 on the screen, so this is its centre.
  ui.PointerDown({640, 360});
  ui.PointerUp({640, 360});
  EXPECT_TRUE(field->focused());
  ui.TypeText("Ann");
  ui.Backspace();
  EXPECT_EQ(field->text(), "An");
  ui.PointerDown({10, 10});  // a tap elsewhere ends the editing
  ui.PointerUp({10, 10});
  EXPECT_FALSE(field->focused());
  // Without the focus the text is dropped, not kept for the next field that is tapped.
  ui.TypeText("x");
  EXPECT_EQ(field->text(), "An");
  EXPECT_EQ(ui.FindInputField("NameInput"), field);
  EXPECT_EQ(ui.FindInputField("Other"), nullptr);
}

}  // namespace
}  // namespace dl

/*
 * Looks up and carries out the commands of an input script. A registry finds the handler for a
 * name, asking its fallback registry when it has none of its own. The handler receives a
 * ScriptCall, acts through the UI or input system, logs the outcome with the script's line number
 * and returns a step. A tap or typing that fails is logged and still counts as done; only a
 * refused press asks to be tried again on the next frame.
 */
#include "platform/input/ScriptCommands.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiSystem.h"

namespace dl {

void ScriptCall::Log(std::string_view message) const {
  dl::Log::Write("script line " + std::to_string(line.number) + ": " + std::string(message));
}

// A name registered twice keeps the later command.
void ScriptCommandRegistry::Register(std::string name, ScriptCommand command) {
  commands_[std::move(name)] = std::move(command);
}

// Own commands hide fallback ones of the same name; null means neither has it. The pointer refers
// to the stored entry, so registering that name again changes what it points to.
const ScriptCommand* ScriptCommandRegistry::Find(std::string_view name) const {
  auto it = commands_.find(name);
  if (it != commands_.end()) return &it->second;
  return fallback_ ? fallback_->Find(name) : nullptr;
}

std::vector<std::string> ScriptCommandRegistry::Names() const {
  std::vector<std::string> out = fallback_ ? fallback_->Names() : std::vector<std::string>{};
  for (const auto& [name, cmd] : commands_) out.push_back(name);
  // unique drops only neighbouring duplicates, so the sort must come first: back, tap from the
  // fallback plus list, tap here end as back, list, tap.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The registry is built on the first call, so code running during static initialisation can
// already register into it.
ScriptCommandRegistry& SharedScriptCommands() {
  static ScriptCommandRegistry shared;
  return shared;
}

namespace {
ScriptStep Tap(ScriptCall& call) {
  const std::string& name = call.line.args[0];
  // A modal overlay (a full-screen ad) takes every tap, wherever it lands.
  if (call.input.ModalOverlayUp()) {
    call.Log("tap " + name + " failed: covered by " + call.input.modalOverlayName());
    return ScriptStep::Done;
  }
  UiSystem& ui = call.engine.GetSystem<UiSystem>();
  switch (ui.PressByName(name)) {
    case UiSystem::PressResult::Pressed:
      call.Log("tap " + name);
      break;
    case UiSystem::PressResult::NotInteractable:
      call.Log("tap " + name + " failed: the button is not interactable");
      break;
    case UiSystem::PressResult::Inactive:
      call.Log("tap " + name + " failed: the button is not active");
      break;
    case UiSystem::PressResult::Covered:
      call.Log("tap " + name + " failed: something else is on top of the button");
      break;
    case UiSystem::PressResult::CoveredByOverlay:
      call.Log("tap " + name + " failed: covered by " + ui.overlayName());
      break;
    case UiSystem::PressResult::NotFound:
      call.Log("tap " + name + " failed: no button of that name on screen");
      break;
  }
  return ScriptStep::Done;
}

ScriptStep Press(ScriptCall& call, bool (InputSystem::*press)(), const char* what) {
  // A press is refused when that button already went down this frame, so two `fire` lines in a row
  // land on separate frames. Nothing is logged until the press is accepted.
  if (!(call.input.*press)()) return ScriptStep::RetryNextFrame;
  call.Log(what);
  return ScriptStep::Done;
}

ScriptStep List(ScriptCall& call) {
  // Buttons for `tap`, input fields for `type`, topmost first.
  std::string buttons, fields;
  for (Selectable* s : call.engine.GetSystem<UiSystem>().Tappable()) {
    std::string& list = dynamic_cast<InputField*>(s) ? fields : buttons;
    list += (list.empty() ? "" : ", ") + s->gameObject()->name();
  }
  call.Log("tappable: " + (buttons.empty() ? std::string("(none)") : buttons) +
           (fields.empty() ? "" : "; input fields: " + fields));
  return ScriptStep::Done;
}

ScriptStep Type(ScriptCall& call) {
  const std::string& name = call.line.args[0];
  InputField* field = call.engine.GetSystem<UiSystem>().FindInputField(name);
  if (!field) {
    call.Log("type " + name + " failed: no input field of that name on screen");
  } else if (!field->IsInteractable()) {
    call.Log("type " + name + " failed: the input field is not interactable");
  } else {
    field->SetText(call.line.text);
    // Logs what the field holds after SetText rather than the script's text, so any difference
    // between them shows.
    call.Log("type " + name + " \"" + field->text() + "\"");
  }
  return ScriptStep::Done;
}
}  // namespace

void RegisterBuiltinScriptCommands(ScriptCommandRegistry& r) {
  r.Register("tap", {1, false, "tap <ObjectName>", Tap});
  r.Register("back",
             {0, false, "back", [](ScriptCall& c) { return Press(c, &InputSystem::PressBack, "back"); }});
  r.Register("fire",
             {0, false, "fire", [](ScriptCall& c) { return Press(c, &InputSystem::PressFire, "fire"); }});
  r.Register("list", {0, false, "list", List});
  r.Register("type", {1, true, "type <ObjectName> <text>", Type});
  r.Register("quit", {0, false, "quit", [](ScriptCall& c) {
                        c.Log("quit");
                        c.engine.Quit();
                        return ScriptStep::Done;
                      }});
}

}  // namespace dl

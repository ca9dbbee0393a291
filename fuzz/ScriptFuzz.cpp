// Fuzzes input scripts (--script FILE). Any text parses or is refused with the line named; a
// script that parses is played for a few seconds on a screen with buttons and an input field, as
// the game would play it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiFactory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dl::Log::SetEcho(false);
  return 0;
}

namespace {
constexpr int kFrames = 240;  // 4 s of the fixed clock

void BuildScreen(dl::Engine& engine) {
  dl::GameObject* canvas = dl::ui::CreateCanvas(engine, "Canvas");
  auto* play = dl::ui::CreateButton(engine, canvas, "PlayButton", {0.5f, 0.5f}, {0, 0}, {200, 80}, "PLAY");
  auto* ok = dl::ui::CreateButton(engine, canvas, "OkButton", {0.5f, 0.5f}, {0, -100}, {200, 80}, "OK");
  ok->interactable = false;
  auto* name =
      dl::ui::CreateInputField(engine, canvas, "NameInput", {0.5f, 0.5f}, {0, 100}, {300, 60}, "name");
  name->onValueChanged.AddListener([ok](const std::string& t) { ok->interactable = !t.empty(); });
  // A button that opens a panel over the others, so taps meet covered buttons too.
  dl::GameObject* cover =
      dl::ui::CreateButton(engine, canvas, "Cover", {0.5f, 0.5f}, {0, 0}, {800, 600}, "")->gameObject();
  cover->SetActive(false);
  play->onClick.AddListener([cover] { cover->SetActive(true); });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Log::Clear();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  dl::Engine engine;
  BuildScreen(engine);
  auto& input = engine.GetSystem<dl::InputSystem>();
  std::string error;
  if (!input.LoadScriptText(text, "fuzz.script", &error)) {
    if (error.rfind("fuzz.script line ", 0) != 0) std::abort();  // a refusal names the line
    if (input.scriptRunning()) std::abort();
    return 0;
  }
  if (!error.empty()) std::abort();
  for (int i = 0; i < kFrames && engine.running(); ++i) engine.Tick(1.0f / 60.0f);
  return 0;
}

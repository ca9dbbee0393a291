// Fuzzes recorded sessions (--replay FILE): any bytes are read or refused with one line; a file
// that reads is played into an engine with a tappable screen for up to ten seconds, as a replay
// would feed it (input events of every kind, window actions, recorded steps).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/replay/SessionFile.h"
#include "platform/replay/SessionReplayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiFactory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dl::Log::SetEcho(false);
  dl::Log::SetCapture(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Session session;
  std::string error;
  if (!dl::ParseSession(std::string_view(reinterpret_cast<const char*>(data), size), session, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();  // one line, always
    return 0;
  }
  dl::Engine engine;
  dl::GameObject* canvas = dl::ui::CreateCanvas(engine, "Canvas");
  dl::ui::CreateButton(engine, canvas, "PlayButton", {0.5f, 0.5f}, {0, 0}, {200, 80}, "PLAY");
  dl::ui::CreateInputField(engine, canvas, "NameInput", {0.5f, 0.5f}, {0, 100}, {300, 60}, "name");
  dl::SessionReplayer replayer(std::move(session));
  replayer.Attach(engine, {});
  for (int frame = 0; frame < 600 && engine.running(); ++frame) engine.Tick(0.0f);
  replayer.Detach(engine);
  bool same = false;
  replayer.Verdict(std::nullopt, &same);
  return 0;
}

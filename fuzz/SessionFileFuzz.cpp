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

namespace {

// The input with every chunk's checksum made right, so that mutations reach the decoders
// behind the checks (the file as given is tried too).
std::string MendChecksums(std::string bytes) {
  size_t pos = 12;  // magic and format
  while (pos + 5 <= bytes.size()) {
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
      length |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 1 + i])) << (8 * i);
    if (length > bytes.size() - pos - 5 || bytes.size() - pos - 5 - length < 4) break;
    const uint32_t crc = dl::SessionChecksum(std::string_view(bytes).substr(pos + 5, length));
    for (int i = 0; i < 4; ++i) bytes[pos + 5 + length + i] = static_cast<char>(crc >> (8 * i));
    pos += 5 + size_t{length} + 4;
  }
  return bytes;
}

void Play(const std::string& bytes) {
  dl::Session session;
  std::string error;
  if (!dl::ParseSession(bytes, session, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();  // one line, always
    return;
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Play(bytes);
  Play(MendChecksums(bytes));
  return 0;
}

#pragma once
// Records a running session into a file (SessionFile.h) as it plays: at the start of each frame
// the time step, the input events that came from the devices since the last frame, and what the
// window did meanwhile (quit, focus, size, an ad's close button); every download's result; every
// trace line's digest; at the end the stored files left behind. The bot and the input script are
// not recorded frame by frame: they play again from the options and the script the start keeps.
//
//   SessionRecorder rec;
//   if (!rec.Open(path, start, &error)) ...;
//   rec.Attach(engine);        // before the first frame
//   ... the run ...
//   rec.Detach(engine);        // while the engine still lives
//   rec.Finish(endFiles);      // once the quit save is on disk
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/replay/SessionFile.h"

namespace dl {

class Engine;
class InputSystem;
class UiSystem;

// Whether a log line belongs to the session's trace: the lines about the machine a window runs
// on (its GL driver and first frame, game controllers, the sound device, clicks on a test ad's
// own buttons, whether a browser or clipboard took an address or a message) are left out, so a
// windowed session and its replay without a window keep the same trace.
bool CountsForTrace(std::string_view line);

class SessionRecorder {
 public:
  ~SessionRecorder();
  bool Open(const std::filesystem::path& path, const SessionStart& start, std::string* error);
  void Attach(Engine& engine);
  // Something from outside the frame loop the engine cannot see by itself (the window's focus).
  void NoteAction(const SessionAction& action) { pending_.push_back(action); }
  void Detach(Engine& engine);
  // Writes the end and closes the file; false when it could not be written (the file is removed).
  bool Finish(std::optional<std::string> prefsFile, std::optional<std::string> settingsFile);

  bool recording() const { return file_ != nullptr; }
  uint64_t bytes() const { return bytes_; }
  uint64_t frames() const { return encoder_.frames(); }

 private:
  float BeforeFrame(Engine& engine, float dt);
  void Write(const std::string& bytes);
  void Abandon(const std::string& why);

  // The engine's systems live as long as the engine, which outlives the attachment (Detach).
  InputSystem* input_ = nullptr;
  UiSystem* ui_ = nullptr;
  std::vector<SessionAction> actions_;  // the frame's window actions; reused
  std::string chunk_;                   // the last chunk written; its buffer is reused
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  SessionEncoder encoder_;
  std::vector<SessionAction> pending_;
  std::vector<uint32_t> trace_;
  size_t inputMark_ = 0;
  glm::vec2 screen_{0.0f};
  uint64_t bytes_ = 0;
  uint64_t framesInChunk_ = 0;
};

}  // namespace dl

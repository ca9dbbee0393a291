#pragma once
// Plays a recorded session back into an engine: before each frame it does what the window did
// (quit, focus, size, an ad's close button), queues the recorded device events and hands the
// engine the recorded time step; downloads come from the recording alone. The bot and the input
// script play again from the recorded options. At the end Verdict() compares the trace and the
// saved record with the recording's.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/replay/SessionFile.h"

namespace dl {

class Engine;

class SessionReplayer {
 public:
  explicit SessionReplayer(Session session);

  // `focus` is told of the window's focus changes (the app's window focus; may be empty).
  void Attach(Engine& engine, std::function<void(bool focused)> focus);
  void Detach(Engine& engine);

  // Seconds of the recorded clock played so far, and whether every recorded frame has played.
  double playedSeconds() const { return played_; }
  bool finished() const { return frames_ >= session_.end.frames; }
  uint64_t framesPlayed() const { return frames_; }

  // One line: the same trace and saved record as the recording, or where the replay went its
  // own way. `ok` says which.
  std::string Verdict(const std::optional<std::string>& prefsFile, bool* ok) const;

  const Session& session() const { return session_; }

 private:
  float BeforeFrame(Engine& engine, float dt);

  Session session_;
  FrameCursor cursor_;
  std::function<void(bool)> focus_;
  std::vector<uint32_t> trace_;
  std::vector<std::string> lines_;
  uint64_t frames_ = 0;
  double played_ = 0.0;
  float lastDt_ = 1.0f / 60.0f;
  glm::vec2 screen_{0.0f};
  bool ranOut_ = false;
};

}  // namespace dl

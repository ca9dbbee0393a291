#pragma once
// A recorded session on disk: how the run started (program and content versions, the game's
// options, the input script, the stored files it found), every frame's time step with what
// came into the game from outside the frame loop before it (device input events, the window's
// quit, focus and size, a close press on an ad), the results of downloads, and how it ended
// (frame count, a digest of every trace line, the stored files it left).
//
// The file is "DLSESSN" 0x1A, a format number, then chunks: a tag byte, a 32-bit length, the
// payload and its CRC-32. A start chunk comes first and an end chunk last; frame and download
// chunks lie between. Everything is little-endian; numbers in payloads are LEB128 varints and
// floats their IEEE bits, so a replay gets exactly the steps and positions recorded.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/InputEvent.h"
#include "platform/net/DownloadJournal.h"

namespace dl {

// Caps, so that a damaged or hostile file cannot fill the memory.
struct SessionLimits {
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;
  static constexpr size_t kMaxChunkBytes = size_t{16} << 20;
  static constexpr size_t kMaxText = 4096;            // an option, a typed text, a version
  static constexpr size_t kMaxStoredFile = 1u << 20;  // prefs.json, settings.json, the script
  static constexpr size_t kMaxDownload = size_t{4} << 20;
  static constexpr size_t kMaxDownloads = 256;
  static constexpr size_t kMaxItemsPerFrame = 4096;
  static constexpr size_t kMaxArgs = 256;
  static constexpr size_t kMaxTraceLines = size_t{4} << 20;
};

// Something from outside the frame loop that acts at once (not through the input queue).
struct SessionAction {
  enum class Type : uint8_t { Quit = 1, FocusLost, FocusGained, AdClose, ScreenSize };
  Type type = Type::Quit;
  glm::vec2 size{0.0f};  // ScreenSize: the UI's screen in window units
};

struct SessionFrame {
  float dt = 0.0f;
  std::vector<SessionAction> actions;  // done before the frame, in order
  std::vector<InputEvent> events;      // queued for the frame, in order
  bool empty() const { return actions.empty() && events.empty(); }
};

struct SessionStart {
  std::string programVersion;
  std::string contentVersion;
  std::vector<std::string> args;                       // the game's own options, as given
  std::string scriptName, script;                      // the input script's name and text ("" without one)
  std::optional<std::string> prefsFile, settingsFile;  // as found at launch; none when absent
};

struct SessionEnd {
  uint64_t frames = 0;
  std::vector<uint32_t> trace;  // TraceLineHash of every trace line, in order
  std::optional<std::string> prefsFile, settingsFile;
};

// The CRC-32 a chunk's payload is checked by.
uint32_t SessionChecksum(std::string_view payload);

// A trace line's digest, with the frame it was written on.
uint32_t TraceLineHash(std::string_view line, int64_t frame);

// Builds the bytes of a session as it is recorded. Frames are kept compact: a run of frames
// with the same step and nothing from outside takes a few bytes.
class SessionEncoder {
 public:
  std::string Start(const SessionStart& start);
  void AddFrame(const SessionFrame& frame) { AddFrame(frame.dt, frame.actions, frame.events); }
  // The same from wherever the frame's items are (a recorder's input queue), copying none.
  void AddFrame(float dt, std::span<const SessionAction> actions, std::span<const InputEvent> events);
  // The frames added since the last call, as one chunk ("" when none).
  std::string TakeFrames();
  // The same into `chunk`, whose buffer then takes the next frames: a recorder that keeps one
  // string for it copies and allocates nothing once both buffers have grown.
  void TakeFrames(std::string& chunk);
  std::string Download(const RecordedDownload& download);
  std::string End(const SessionEnd& end);
  uint64_t frames() const { return frames_; }

 private:
  // Frames are written after room for their chunk's tag and length.
  static constexpr size_t kChunkHead = 5;
  void FlushRun();
  std::string ops_;
  float dt_ = -1.0f;
  uint64_t run_ = 0;
  uint64_t frames_ = 0;
};

// A whole session read back. Frames stay encoded until played (FrameCursor).
struct Session {
  SessionStart start;
  std::string frameOps;  // the frame chunks' payloads, end to end
  std::vector<RecordedDownload> downloads;
  SessionEnd end;
};

// Plays the frames of a Session one at a time.
class FrameCursor {
 public:
  explicit FrameCursor(std::string_view ops) : ops_(ops) {}
  // False at the end, or on bytes that do not decode (`error` says why).
  bool Next(SessionFrame& frame, std::string* error = nullptr);

 private:
  std::string_view ops_;
  size_t pos_ = 0;
  float dt_ = 0.0f;
  bool dtSet_ = false;
  uint64_t run_ = 0;
};

// The bytes of a whole session, as a recorder would have written them.
std::string EncodeSession(const Session& session);

// False with one line in `error` for a truncated, damaged or foreign file.
bool ParseSession(std::string_view bytes, Session& out, std::string* error);
bool ReadSessionFile(const std::filesystem::path& path, Session& out, std::string* error);

}  // namespace dl

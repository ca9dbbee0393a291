/*
 * Turns a running engine into a session file. Open writes the start chunk; Attach then hooks the
 * engine's frames, the downloads and the log, and BeforeFrame feeds the encoder. All bytes pass
 * through Write, and a failure there leads to Abandon, which clears file_ so that later writes do
 * nothing. Trace digests stay in memory until Finish moves them into the end chunk. Detach must
 * come before Finish, because it writes the last partial chunk of frames, which has to precede the
 * end.
 */
#include "platform/replay/SessionRecorder.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/adscreen/AdScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {
// A chunk of frames reaches the disk every ten seconds or so of a 60 Hz game.
constexpr uint64_t kFramesPerChunk = 600;
}  // namespace

// Recorder and replayer both filter with this list, so changing a prefix changes which lines a
// replay compares with older recordings. Matching is by prefix only: "ads: test " drops its own
// lines, while other lines beginning with "ads: " still count.
bool CountsForTrace(std::string_view line) {
  static constexpr std::array<std::string_view, 9> kMachineOnly = {
      "render: ", "input: ", "audio: ", "ads: test ", "replay: ",
      // What became of an address or a shared message depends on the desktop (a browser, a
      // clipboard), not on the play: a window launches, a replay only notes.
      "Opened address ", "Could not open address ", "Open address (not launched", "Share: message "};
  for (std::string_view p : kMachineOnly)
    if (line.substr(0, p.size()) == p) return false;
  return true;
}

SessionRecorder::~SessionRecorder() {
  if (file_) std::fclose(file_);
}

bool SessionRecorder::Open(const std::filesystem::path& path, const SessionStart& start, std::string* error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (error) *error = "cannot write the recording " + path.string();
    return false;
  }
  Write(encoder_.Start(start));
  // Write may have given the file up, so the handle tells whether the start got in.
  return file_ != nullptr;
}

void SessionRecorder::Write(const std::string& bytes) {
  if (!file_ || bytes.empty()) return;
  if (bytes_ + bytes.size() > SessionLimits::kMaxFileBytes) {
    Abandon("it reached the 64 MiB a recording may hold");
    return;
  }
  // Flushing after each write brings a disk error out here, where the recording can still be
  // dropped whole.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
    Abandon("the disk refused it");
    return;
  }
  bytes_ += bytes.size();
}

// Needs an open file_. The error_code form of remove keeps a failed deletion from throwing.
void SessionRecorder::Abandon(const std::string& why) {
  std::fclose(file_);
  file_ = nullptr;
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  Log::Write("record: stopped recording to " + path_.string() + ": " + why);
}

void SessionRecorder::Attach(Engine& engine) {
  input_ = &engine.GetSystem<InputSystem>();
  ui_ = &engine.GetSystem<UiSystem>();
  // Events already queued at this point stay out of the recording.
  inputMark_ = input_->queuedEvents();
  screen_ = ui_->screenSize();
  engine.GetSystem<ads::AdScreen>().onViewerClose = [this] {
    pending_.push_back({SessionAction::Type::AdClose});
  };
  // The second hook moves the mark past everything queued by then, so the next BeforeFrame encodes
  // only what arrives later.
  engine.SetFrameHooks({[this, &engine](float dt) { return BeforeFrame(engine, dt); },
                        [this] { inputMark_ = input_->queuedEvents(); }});
  // A download is written at once while frames wait in the encoder, so it can stand in the file
  // ahead of frames played before it.
  DownloadJournal::Record([this](const RecordedDownload& d) { Write(encoder_.Download(d)); },
                          [&engine] { return static_cast<int64_t>(engine.time().frameCount); });
  Log::SetListener([this, &engine](std::string_view line) {
    if (CountsForTrace(line) && trace_.size() < SessionLimits::kMaxTraceLines)
      trace_.push_back(TraceLineHash(line, engine.time().frameCount));
  });
}

// Every frame: nothing is copied or allocated here once the buffers have grown (the frame's
// events are encoded from the input queue itself), and the chunk goes to the disk every
// kFramesPerChunk frames in one write.
float SessionRecorder::BeforeFrame(Engine& engine, float dt) {
  actions_.clear();
  const glm::vec2 screen = ui_->screenSize();
  if (screen != screen_) {
    actions_.push_back({SessionAction::Type::ScreenSize, screen});
    screen_ = screen;
  }
  if (!pending_.empty()) {
    actions_.insert(actions_.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }
  if (engine.quitRequested()) actions_.push_back({SessionAction::Type::Quit});
  if (actions_.size() > SessionLimits::kMaxItemsPerFrame) actions_.resize(SessionLimits::kMaxItemsPerFrame);
  std::span<const InputEvent> events = input_->QueuedSince(inputMark_);
  // Actions and events share one cap of 4096: with 3 actions, at most 4093 events are kept.
  events = events.first(std::min(events.size(), SessionLimits::kMaxItemsPerFrame - actions_.size()));
  encoder_.AddFrame(dt, actions_, events);
  if (++framesInChunk_ >= kFramesPerChunk) {
    encoder_.TakeFrames(chunk_);
    Write(chunk_);
    framesInChunk_ = 0;
  }
  return dt;
}

void SessionRecorder::Detach(Engine& engine) {
  engine.SetFrameHooks({});
  input_ = nullptr;
  ui_ = nullptr;
  engine.GetSystem<ads::AdScreen>().onViewerClose = nullptr;
  DownloadJournal::Stop();
  Log::SetListener({});
  // Frames short of a full chunk are still in the encoder: after 1450 frames, two chunks of 600
  // are written and 250 remain.
  encoder_.TakeFrames(chunk_);
  Write(chunk_);
}

bool SessionRecorder::Finish(std::optional<std::string> prefsFile, std::optional<std::string> settingsFile) {
  if (!file_) return false;
  SessionEnd end;
  end.frames = encoder_.frames();
  end.trace = std::move(trace_);
  end.prefsFile = std::move(prefsFile);
  end.settingsFile = std::move(settingsFile);
  Write(encoder_.End(end));
  // Writing the end can itself abandon the file, and then file_ is already closed.
  if (!file_) return false;
  std::fclose(file_);
  file_ = nullptr;
  return true;
}

}  // namespace dl

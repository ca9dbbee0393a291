#include "platform/replay/SessionRecorder.h"

#include <array>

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
  return file_ != nullptr;
}

void SessionRecorder::Write(const std::string& bytes) {
  if (!file_ || bytes.empty()) return;
  if (bytes_ + bytes.size() > SessionLimits::kMaxFileBytes) {
    Abandon("it reached the 64 MiB a recording may hold");
    return;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
    Abandon("the disk refused it");
    return;
  }
  bytes_ += bytes.size();
}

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
  inputMark_ = input_->queuedEvents();
  screen_ = ui_->screenSize();
  engine.GetSystem<ads::AdScreen>().onViewerClose = [this] {
    pending_.push_back({SessionAction::Type::AdClose});
  };
  engine.SetFrameHooks({[this, &engine](float dt) { return BeforeFrame(engine, dt); },
                        [this] { inputMark_ = input_->queuedEvents(); }});
  DownloadJournal::Record([this](const RecordedDownload& d) { Write(encoder_.Download(d)); },
                          [&engine] { return static_cast<int64_t>(engine.time().frameCount); });
  Log::SetListener([this, &engine](std::string_view line) {
    if (CountsForTrace(line) && trace_.size() < SessionLimits::kMaxTraceLines)
      trace_.push_back(TraceLineHash(line, engine.time().frameCount));
  });
}

float SessionRecorder::BeforeFrame(Engine& engine, float dt) {
  SessionFrame& frame = frame_;
  frame.dt = dt;
  frame.actions.clear();
  frame.events.clear();
  const glm::vec2 screen = ui_->screenSize();
  if (screen != screen_) {
    frame.actions.push_back({SessionAction::Type::ScreenSize, screen});
    screen_ = screen;
  }
  frame.actions.insert(frame.actions.end(), pending_.begin(), pending_.end());
  pending_.clear();
  if (engine.quitRequested()) frame.actions.push_back({SessionAction::Type::Quit});
  input_->CopyQueuedSince(inputMark_, frame.events);
  if (frame.actions.size() + frame.events.size() > SessionLimits::kMaxItemsPerFrame)
    frame.events.erase(frame.events.begin() + static_cast<std::ptrdiff_t>(SessionLimits::kMaxItemsPerFrame -
                                                                          frame.actions.size()),
                       frame.events.end());
  encoder_.AddFrame(frame);
  if (++framesInChunk_ >= kFramesPerChunk) {
    Write(encoder_.TakeFrames());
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
  Write(encoder_.TakeFrames());
}

bool SessionRecorder::Finish(std::optional<std::string> prefsFile, std::optional<std::string> settingsFile) {
  if (!file_) return false;
  SessionEnd end;
  end.frames = encoder_.frames();
  end.trace = std::move(trace_);
  end.prefsFile = std::move(prefsFile);
  end.settingsFile = std::move(settingsFile);
  Write(encoder_.End(end));
  if (!file_) return false;
  std::fclose(file_);
  file_ = nullptr;
  return true;
}

}  // namespace dl

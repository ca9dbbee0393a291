/*
 * Drives an engine from a recorded session and judges the result. Attach installs the frame hook,
 * the recorded downloads and a log listener; BeforeFrame then decodes one frame at a time,
 * performs its actions, feeds its events and returns its time step. The listener gathers digests
 * by the same filter and hash as the recorder, and Verdict compares them with the recording's once
 * the run is over.
 */
#include "platform/replay/SessionReplayer.h"

#include <cstdio>

#include "platform/adscreen/AdScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/ui/UiSystem.h"

namespace dl {

// The cursor views session_.frameOps, so session_ must be declared before it, and that string must
// stay unchanged and in place while frames are played.
SessionReplayer::SessionReplayer(Session session)
    : session_(std::move(session)), cursor_(session_.frameOps) {}

void SessionReplayer::Attach(Engine& engine, std::function<void(bool)> focus) {
  focus_ = std::move(focus);
  screen_ = engine.GetSystem<UiSystem>().screenSize();
  engine.SetFrameHooks({[this, &engine](float dt) { return BeforeFrame(engine, dt); }, {}});
  DownloadJournal::Replay(session_.downloads,
                          [&engine] { return static_cast<int64_t>(engine.time().frameCount); });
  // Both vectors grow together, so an index into trace_ also finds its text in lines_ for Verdict.
  Log::SetListener([this, &engine](std::string_view line) {
    if (!CountsForTrace(line) || trace_.size() >= SessionLimits::kMaxTraceLines) return;
    trace_.push_back(TraceLineHash(line, engine.time().frameCount));
    lines_.emplace_back(line);
  });
}

void SessionReplayer::Detach(Engine& engine) {
  engine.SetFrameHooks({});
  DownloadJournal::Stop();
  Log::SetListener({});
}

float SessionReplayer::BeforeFrame(Engine& engine, float) {
  SessionFrame frame;
  // The recording was checked whole before the replay began, so the cursor only ends at its end.
  if (!cursor_.Next(frame)) {
    // The flag keeps this to one log line if more frames run before the engine stops; its "replay:
    // " prefix keeps it out of the trace.
    if (!ranOut_) Log::Write("replay: the recording ends here; quitting");
    ranOut_ = true;
    engine.Quit();
    return lastDt_;
  }
  for (const SessionAction& a : frame.actions) {
    switch (a.type) {
      case SessionAction::Type::Quit:
        engine.Quit();
        break;
      case SessionAction::Type::FocusLost:
      case SessionAction::Type::FocusGained:
        if (focus_) focus_(a.type == SessionAction::Type::FocusGained);
        break;
      case SessionAction::Type::AdClose:
        ads::PressShownAdClose(engine);
        break;
      case SessionAction::Type::ScreenSize:
        // Only stored here; the call after the loop applies it, on this frame and on later ones.
        screen_ = a.size;
        break;
    }
  }
  // Every frame: a replay window lays its own size out after each picture.
  engine.GetSystem<UiSystem>().SetScreenSize(screen_);
  InputSystem& input = engine.GetSystem<InputSystem>();
  for (InputEvent& e : frame.events) input.Feed(std::move(e));
  ++frames_;
  played_ += frame.dt;
  lastDt_ = frame.dt;
  return frame.dt;
}

// Checks run from the broadest difference to the narrowest, and the first one found is reported.
std::string SessionReplayer::Verdict(const std::optional<std::string>& prefsFile, bool* ok) const {
  const SessionEnd& end = session_.end;
  *ok = false;
  if (frames_ < end.frames)
    return "replay: diverged: the game quit after " + std::to_string(frames_) + " of the recording's " +
           std::to_string(end.frames) + " frames";
  if (ranOut_) return "replay: diverged: the game was still running when the recording's frames ran out";
  // Runs to the longer of the two traces, so a missing or extra line counts too: with 5 lines
  // played against 7 recorded, it stops at i = 5.
  for (size_t i = 0; i < trace_.size() || i < end.trace.size(); ++i) {
    if (i >= trace_.size())
      return "replay: diverged: the trace stops after " + std::to_string(i) + " of the recording's " +
             std::to_string(end.trace.size()) + " lines";
    // The check above guarantees i < trace_.size(), so lines_[i] exists even when the recording's
    // trace is the shorter one.
    if (i >= end.trace.size() || trace_[i] != end.trace[i])
      return "replay: diverged at trace line " + std::to_string(i + 1) + ": " + lines_[i];
  }
  // An absent file equals only an absent one; an empty file is a difference.
  if (prefsFile != end.prefsFile) return "replay: diverged: the saved record differs from the recording's";
  *ok = true;
  char played[32];
  std::snprintf(played, sizeof played, " (%.1f s)", played_);
  return "replay: " + std::to_string(frames_) + " frames" + played + ", the same " +
         std::to_string(trace_.size()) + " trace lines and saved record as the recording";
}

}  // namespace dl

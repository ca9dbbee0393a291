#pragma once
// A sound held in memory: interleaved signed 16-bit PCM, mono or stereo. Clips are shared
// (std::shared_ptr) between the holder that names them and the channels playing them.
//
// A clip is either made from PCM (`samples` at `sampleRate`) or made lazily: `render` makes its
// PCM at any rate when it is first asked for (on a worker, see ClipRenderQueue), so a run
// that never plays it (headless, tests) never pays for it, and a device gets it at its own
// rate without resampling. Its length is known before it is rendered.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dl {

struct AudioClip {
  using Pcm = std::shared_ptr<const std::vector<int16_t>>;

  std::string name;
  int sampleRate = 22050;        // of `samples`; for a lazy clip, the rate its maker chose
  int channels = 1;              // 1 mono, 2 stereo (left, right interleaved)
  bool music = false;            // written to loop seamlessly
  std::vector<int16_t> samples;  // empty in a lazy clip

  // Lazy clips: the PCM at a rate, and the length in seconds.
  std::function<std::vector<int16_t>(int rate)> render;
  double length = 0.0;

  bool lazy() const { return static_cast<bool>(render); }
  size_t frames() const;
  double duration() const;

  // The PCM at `rate` (0: sampleRate). A lazy clip renders it on the first call for that rate
  // (the call waits when another thread is rendering it); a PCM clip has only its own rate and
  // returns it for every rate. Safe from any thread.
  Pcm PcmAt(int rate = 0) const;
  // True when PcmAt(rate) would not have to render.
  bool ReadyAt(int rate) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable done_;
  mutable int renderingRate_ = 0;  // a render under way, outside the lock
  mutable int renderedRate_ = 0;
  mutable Pcm rendered_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// One worker thread that renders lazy clips ahead of their first play. Requests for a clip
// already queued or rendered are ignored; the worker stops and joins at exit.
class ClipRenderQueue {
 public:
  // `first`: a sound asked to play now, rendered before the clips only prepared ahead (on a busy
  // machine the whole bank may take seconds, and the shot must not wait behind the music).
  static void Request(const AudioClipPtr& clip, int rate, bool first = false);
  // Waits until every request so far is done (tests, benchmarks).
  static void Drain();
};

}  // namespace dl

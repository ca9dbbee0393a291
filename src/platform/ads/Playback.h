#pragma once
// One full-screen show, from opening to closing, as both simulated networks run it. Internal to
// the simulators; the renderer reads FullscreenAdModel instead.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/ads/AdTypes.h"

namespace dl::ads::detail {

struct Playback {
  uint64_t id = 0;
  AdKind kind = AdKind::Interstitial;
  std::string unit;
  double opened = 0.0;  // real clock
  double duration = 0.0;
  double closableAfter = 0.0;
  bool abandon = false;  // scripted: the viewer closes or skips before the end
  double abandonAfter = 0.0;
  bool videoEnded = false;
  bool rewardEarned = false;
  bool closeRequested = false;  // the close button was pressed; closes on the next update

  double Elapsed(double now) const { return now - opened; }
  bool Closable(double now) const { return videoEnded || Elapsed(now) >= closableAfter; }

  struct Steps {
    bool videoEnded = false;
    bool closed = false;
  };
  // Moves the show on to `now`. With autoClose (headless) a show closes by itself: at the
  // scripted abandon time, or `endCard` seconds after its video ended.
  Steps Advance(double now, bool autoClose, double endCard) {
    Steps s;
    if (closeRequested) {
      s.closed = true;
      return s;
    }
    const double t = Elapsed(now);
    if (autoClose && abandon && !videoEnded && t >= std::min(abandonAfter, duration)) {
      s.closed = true;
      return s;
    }
    if (!videoEnded && t >= duration) {
      videoEnded = true;
      s.videoEnded = true;
    }
    if (autoClose && videoEnded && t >= duration + endCard) s.closed = true;
    return s;
  }

  FullscreenAdModel Model(AdNetworkId network, double now) const {
    FullscreenAdModel m;
    m.id = id;
    m.network = network;
    m.kind = kind;
    m.unit = unit;
    m.elapsed = Elapsed(now);
    m.duration = duration;
    m.remaining = videoEnded ? 0.0 : std::max(0.0, duration - m.elapsed);
    m.videoEnded = videoEnded;
    m.closable = Closable(now);
    m.rewardEarned = rewardEarned;
    return m;
  }
};

}  // namespace dl::ads::detail

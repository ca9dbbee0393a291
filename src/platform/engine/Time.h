#pragma once

namespace dl {

// Clocks of the current frame. The game clock advances by deltaTime (scaled by timeScale);
// the real clock by unscaledDeltaTime. Headless runs feed fixed steps, so both are deterministic.
struct Time {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;      // game clock: stops at timeScale 0
  double realtime = 0.0;  // real clock: ignores timeScale
  float timeScale = 1.0f;
  long long frameCount = 0;
};

}  // namespace dl

#pragma once
// Picks the 3D render scale frame by frame: the player's setting, lowered in steps while frames
// miss their budget and raised back once they have time to spare, never above the setting.
// Only software GL adapts (its cost follows the pixels drawn); elsewhere the setting stands.
//
//   RenderScaler scaler({.setting = settings.renderScale(), .adaptive = softwareGl});
//   ... after each frame:  renderer.renderScale = scaler.FrameDone(workMs);
#include <vector>

namespace dl {

class RenderScaler {
 public:
  // Each decision looks at the median of this many frames, so a one-off stall (a level
  // loading, shaders compiling) does not cost resolution.
  static constexpr int kWindowFrames = 30;
  static constexpr float kStepDown = 0.1f;     // per decision while over budget
  static constexpr float kStepUp = 0.05f;      // per decision while well under it
  static constexpr double kOverBudget = 1.05;  // the median above budget * this is a miss
  static constexpr double kSpareBudget = 0.6;  // ... below budget * this has time to spare

  struct Config {
    float setting = 1.0f;           // the player's scale
    bool adaptive = false;          // software GL
    double budgetMs = 1000.0 / 60;  // one frame at 60 Hz
    float minScale = 0.5f;
  };

  explicit RenderScaler(Config config) { Reconfigure(config); }
  // A new setting takes effect at once (the scale never stays above it).
  void Reconfigure(Config config);

  // One frame's work in milliseconds (drawing and ticking, not waiting for the frame cap).
  // Returns the scale for the next frame.
  float FrameDone(double workMs);
  float scale() const { return scale_; }

 private:
  Config config_;
  float scale_ = 1.0f;
  std::vector<double> window_;
};

}  // namespace dl

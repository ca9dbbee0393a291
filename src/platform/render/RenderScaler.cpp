/*
 * Frame times gather in window_ until thirty are in; their median then moves scale_ by at most one
 * step and the window starts over.
 */
#include "platform/render/RenderScaler.h"

#include <algorithm>

namespace dl {

void RenderScaler::Reconfigure(Config config) {
  config.setting = std::clamp(config.setting, config.minScale, 1.0f);
  const bool changed = config.setting != config_.setting || config.adaptive != config_.adaptive;
  config_ = config;
  if (!config_.adaptive || changed) {
    scale_ = config_.setting;
    window_.clear();
  }
}

float RenderScaler::FrameDone(double workMs) {
  if (!config_.adaptive) return scale_ = config_.setting;
  window_.push_back(workMs);
  if (static_cast<int>(window_.size()) < kWindowFrames) return scale_;
  std::nth_element(window_.begin(), window_.begin() + kWindowFrames / 2, window_.end());
  const double median = window_[kWindowFrames / 2];
  window_.clear();
  // With the default 16.67 ms budget, a median above 17.5 ms steps down, one below 10 ms steps up,
  // and anything between holds.
  if (median > config_.budgetMs * kOverBudget)
    scale_ = std::max(config_.minScale, scale_ - kStepDown);
  else if (median < config_.budgetMs * kSpareBudget)
    scale_ = std::min(config_.setting, scale_ + kStepUp);
  return scale_;
}

}  // namespace dl

/*
 * Feeds made-up frame times to RenderScaler and checks the scale it answers with, so no real
 * rendering or clock is needed. The scale carries over between calls on one scaler, so the order
 * of the feeds matters and each expected value builds on the one before.
 */
#include "platform/render/RenderScaler.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

float Feed(RenderScaler& s, double ms, int frames) {
  float scale = s.scale();
  for (int i = 0; i < frames; ++i) scale = s.FrameDone(ms);
  return scale;
}

TEST(RenderScaler, SoftwareGlGivesUpResolutionWhileFramesMissTheBudgetAndTakesItBack) {
  RenderScaler s({.setting = 1.0f, .adaptive = true});
  EXPECT_FLOAT_EQ(Feed(s, 14.0, 300), 1.0f) << "frames within budget keep full resolution";
  // One slow window costs 0.1; the three after it take 0.9 down to 0.6.
  EXPECT_FLOAT_EQ(Feed(s, 25.0, RenderScaler::kWindowFrames), 0.9f);
  EXPECT_FLOAT_EQ(Feed(s, 25.0, RenderScaler::kWindowFrames * 3), 0.6f);
  EXPECT_FLOAT_EQ(Feed(s, 40.0, RenderScaler::kWindowFrames * 10), 0.5f) << "not below the floor";
  // Between the two thresholds nothing moves, so the scale does not hunt.
  EXPECT_FLOAT_EQ(Feed(s, 14.0, RenderScaler::kWindowFrames * 4), 0.5f);
  // Recovery is slower than the drop: four fast windows win back only 0.2, from 0.5 to 0.7.
  EXPECT_NEAR(Feed(s, 6.0, RenderScaler::kWindowFrames * 4), 0.7f, 1e-5f);
  EXPECT_FLOAT_EQ(Feed(s, 6.0, RenderScaler::kWindowFrames * 20), 1.0f) << "never above the setting";
}

TEST(RenderScaler, OneLongFrameCostsNothingAndTheSettingRules) {
  RenderScaler s({.setting = 1.0f, .adaptive = true});
  s.FrameDone(400.0);  // shaders compiling, a level loading
  EXPECT_FLOAT_EQ(Feed(s, 12.0, RenderScaler::kWindowFrames * 2), 1.0f);

  RenderScaler player({.setting = 0.8f, .adaptive = true});
  // Even with frames far under budget, the scale stops at the 0.8 setting.
  EXPECT_FLOAT_EQ(Feed(player, 5.0, RenderScaler::kWindowFrames * 10), 0.8f);
  player.Reconfigure({.setting = 0.6f, .adaptive = true});
  EXPECT_FLOAT_EQ(player.scale(), 0.6f) << "a lower setting applies at once";

  RenderScaler gpu({.setting = 1.0f, .adaptive = false});
  EXPECT_FLOAT_EQ(Feed(gpu, 50.0, RenderScaler::kWindowFrames * 10), 1.0f) << "only software GL adapts";
}

}  // namespace
}  // namespace dl

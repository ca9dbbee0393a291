// Reading the HUD's labels the way the bot does, and the angle arithmetic it aims with.
#include "bot/BotSenses.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Plain calls on literal inputs, with no engine behind them, check how label text becomes numbers
// or seconds and how directions become degrees.
TEST(BotSensesTest, ReadsNumbersAndClocksOffLabels) {
  struct Case {
    const char* text;
    std::optional<int> number, clock;
  };
  // A clock also has a leading number: "01:26" reads as 1, and as 1 * 60 + 26 = 86 seconds.
  const Case cases[] = {
      {"12 / 90", 12, std::nullopt},
      {"  7", 7, std::nullopt},
      {"RELOADING", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"01:26", 1, 86},
      {"00:00", 0, 0},
      {"10:5x", 10, std::nullopt},
      {"--", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bot::LeadingNumber(c.text), c.number) << c.text;
    EXPECT_EQ(bot::ClockSeconds(c.text), c.clock) << c.text;
  }
}

TEST(BotSensesTest, AnglesWrapTheShortWayRound) {
  // The raw difference is 10 - 350 = -340; a full turn more gives 20.
  EXPECT_FLOAT_EQ(bot::AngleDelta(10.0f, 350.0f), 20.0f);
  EXPECT_FLOAT_EQ(bot::AngleDelta(-170.0f, 170.0f), 20.0f);
  EXPECT_FLOAT_EQ(bot::AngleDelta(90.0f, -90.0f), 180.0f);
  EXPECT_FLOAT_EQ(bot::YawOf({1.0f, 0.0f, 0.0f}), 90.0f);
  EXPECT_FLOAT_EQ(bot::ElevationOf({0.0f, 1.0f, 1.0f}), 45.0f);
}

}  // namespace

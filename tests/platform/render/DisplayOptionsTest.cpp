/*
 * Feeds argument lists to ParseDisplayOptions and checks the returned status, the error text, the
 * values written to DisplayOptions and the arguments left over for others. A table covers
 * accepted, help and rejected command lines, and two further tests check the parsed values and the
 * defaults.
 */
#include "platform/render/DisplayOptions.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

using Status = DisplayParseResult::Status;

struct Case {
  std::vector<std::string> args;
  Status status;
  const char* errorFragment;  // for kError
};

TEST(DisplayOptions, TableOfArguments) {
  // Help wins even after other valid options. A following word that starts with two dashes is not
  // taken as a value, so "--resolution --fullscreen" reports a missing value, whereas "-1" after
  // "--at" is read as the value and then rejected.
  const Case cases[] = {
      {{}, Status::Ok, nullptr},
      {{"--windowed"}, Status::Ok, nullptr},
      {{"--fullscreen", "--resolution", "1920x1080"}, Status::Ok, nullptr},
      {{"--help"}, Status::Help, nullptr},
      {{"--resolution", "800x600", "--help"}, Status::Help, nullptr},
      {{"--screenshot", "a.png", "--at", "2.5"}, Status::Ok, nullptr},
      {{"--resolution"}, Status::Error, "--resolution needs"},
      {{"--resolution", "--fullscreen"}, Status::Error, "--resolution needs"},
      {{"--resolution", "1280"}, Status::Error, "not WxH"},
      {{"--resolution", "1280x"}, Status::Error, "not WxH"},
      {{"--resolution", "x720"}, Status::Error, "not WxH"},
      {{"--resolution", "-1280x720"}, Status::Error, "not WxH"},
      {{"--resolution", "100x100"}, Status::Error, "not WxH"},
      {{"--resolution", "99999x720"}, Status::Error, "not WxH"},
      {{"--resolution", "12a0x720"}, Status::Error, "not WxH"},
      {{"--windowed", "--fullscreen"}, Status::Error, "choose one"},
      {{"--screenshot", "a.png"}, Status::Error, "needs --at"},
      {{"--at", "3"}, Status::Error, "only used with --screenshot"},
      {{"--screenshot"}, Status::Error, "needs a file"},
      {{"--screenshot", "a.png", "--at", "soon"}, Status::Error, "not a number"},
      {{"--screenshot", "a.png", "--at", "-1"}, Status::Error, "not a number"},
      {{"--screenshot", "a.png", "--at", "nan"}, Status::Error, "not a number"},
      {{"--screenshot", "a.png", "--at", "inf"}, Status::Error, "not a number"},
      {{"--screenshot", "a.png", "--at"}, Status::Error, "--at needs"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // Fresh options for each row, so nothing set by one command line can affect the next.
    DisplayOptions o;
    DisplayParseResult r = ParseDisplayOptions(c.args, o);
    EXPECT_EQ(r.status, c.status) << r.error;
    // Rows without a fragment check the status alone.
    if (c.errorFragment) {
      EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
    }
  }
}

TEST(DisplayOptions, ValuesAreReadAndOtherArgumentsPassThrough) {
  // The first entry is the program name, which must not turn up among the leftover arguments. The
  // resolution uses a capital X to show that either case is accepted.
  const char* argv[] = {"deadline", "--script",     "s.json",  "--fullscreen", "--resolution", "1920X1080",
                        "--trace",  "--screenshot", "out.png", "--at",         "12.25"};
  DisplayOptions o;
  DisplayParseResult r = ParseDisplayOptions(static_cast<int>(std::size(argv)), argv, o);
  ASSERT_EQ(r.status, Status::Ok) << r.error;
  EXPECT_EQ(o.mode, DisplayOptions::Mode::Fullscreen);
  EXPECT_EQ(o.width, 1920);
  EXPECT_EQ(o.height, 1080);
  EXPECT_TRUE(o.resolutionGiven);
  EXPECT_TRUE(o.screenshot());
  EXPECT_EQ(o.screenshotPath, "out.png");
  EXPECT_DOUBLE_EQ(o.screenshotAt, 12.25);
  // Unknown arguments keep their order, and "s.json" stays behind "--script" although the display
  // parser knows neither.
  EXPECT_EQ(r.rest, (std::vector<std::string>{"--script", "s.json", "--trace"}));
}

TEST(DisplayOptions, DefaultsAreAWindowAt1280x720) {
  DisplayOptions o;
  // The explicitly typed empty vector selects the overload that takes arguments without a program
  // name.
  ASSERT_EQ(ParseDisplayOptions(std::vector<std::string>{}, o).status, Status::Ok);
  EXPECT_EQ(o.mode, DisplayOptions::Mode::Windowed);
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_TRUE(o.vsync);
  EXPECT_FALSE(o.screenshot());
}

}  // namespace
}  // namespace dl

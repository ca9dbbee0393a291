// What --help and --version tell a player.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

// Runs the real program with --help and --version and checks the text it prints. The help test
// treats the output as one string and compares the positions of option names with the "for
// testing:" heading, then reads it again line by line to compare columns. The data folder is set
// through the environment so that the printed paths are known beforehand.
TEST(HelpTest, PlayerOptionsComeFirstInAlignedColumnsThenTestingThenWhereThingsLive) {
  const dltest::ProgramRun r = dltest::RunDeadline("--help", "DEADLINE_DATA_DIR=/tmp/deadline-help-saves");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string& h = r.output;
  auto at = [&](const char* s) { return h.find(s); };
  const char* playerFirst[] = {"--windowed", "--fullscreen",   "--resolution WxH",
                               "--level N",  "--data-dir DIR", "--version"};
  const size_t testing = at("for testing:");
  ASSERT_NE(testing, std::string::npos);
  // An option that is absent gives npos, the largest size_t, so this comparison fails for it too.
  for (const char* o : playerFirst) EXPECT_LT(at(o), testing) << o;
  for (const char* o :
       {"--headless", "--script FILE", "--trace", "--screenshot FILE", "--ad-sim", "--ad-config URL"})
    EXPECT_GT(at(o), testing) << o;
  EXPECT_GT(at("F11"), testing);
  EXPECT_NE(at("Settings > Controls & display"), std::string::npos);
  EXPECT_NE(at("saves:    /tmp/deadline-help-saves"), std::string::npos) << h;
  EXPECT_NE(at("settings: /tmp/deadline-help-saves/settings.json"), std::string::npos) << h;

  // Every option's description starts in the same column, in both groups.
  std::istringstream lines(h);
  std::vector<size_t> columns;
  for (std::string l; std::getline(lines, l);) {
    if (l.rfind("  --", 0) != 0) continue;
    // Three spaces mark the end of the option text, as the indent has two and a value such as WxH
    // follows a single one. In "  --trace   text" the gap is at 9 and the description at 12.
    const size_t gap = l.find("   ");
    ASSERT_NE(gap, std::string::npos) << l;
    columns.push_back(l.find_first_not_of(' ', gap));
  }
  // Without a minimum count, a change to the indent could leave the list nearly empty and the
  // column check would prove nothing.
  ASSERT_GT(columns.size(), 10u);
  for (size_t c : columns) EXPECT_EQ(c, columns.front());
}

TEST(HelpTest, VersionPrintsTheVersion) {
  const dltest::ProgramRun r = dltest::RunDeadline("--version");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output.rfind("deadline ", 0), 0u) << r.output;
  EXPECT_NE(r.output.find_first_of("0123456789"), std::string::npos);
}

}  // namespace

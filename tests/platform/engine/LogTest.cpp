#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dl {
namespace {

// A program that never reads its log back keeps no copy of it, yet the lines still reach their
// listener (the trace) as they are written.
TEST(LogTest, WithTheCaptureOffLinesReachTheListenerButAreNotKept) {
  Log::SetEcho(false);
  Log::Clear();
  std::vector<std::string> heard;
  Log::SetListener([&heard](std::string_view l) { heard.emplace_back(l); });
  Log::Write("kept");
  Log::SetCapture(false);
  EXPECT_TRUE(Log::Captured().empty()) << "switching off drops what was kept";
  for (int i = 0; i < 1000; ++i) Log::Write("not kept");
  EXPECT_TRUE(Log::Captured().empty());
  Log::SetCapture(true);
  Log::Write("kept again");
  EXPECT_EQ(Log::Captured(), std::vector<std::string>{"kept again"});
  EXPECT_EQ(heard.size(), 1002u);
  Log::SetListener({});
  Log::Clear();
  Log::SetEcho(true);
}

}  // namespace
}  // namespace dl

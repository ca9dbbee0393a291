// Every test of this program, and every program it starts, reads the test levels (see
// support/FixtureContent.h) unless it names another content folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/FixtureContent.h"

namespace {

class FixtureContentEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ::setenv("DEADLINE_CONTENT_DIR", dltest::FixtureContentDir().c_str(), 1); }
};

[[maybe_unused]] ::testing::Environment* const kFixtureContent =
    ::testing::AddGlobalTestEnvironment(new FixtureContentEnvironment);

}  // namespace

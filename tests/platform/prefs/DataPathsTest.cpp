/*
 * Checks which folders DataPaths picks for data and for settings as the environment changes. The
 * environment belongs to the whole process, so the fixture records five variables before each test
 * and puts them back afterwards. One test runs a table of environments and compares both folders
 * for each row; the other goes through SetDataDir and expects both folders to follow.
 */
#include "platform/prefs/DataPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace dl {
namespace {

// Saves and restores the variables the paths depend on.
class DataPathsTest : public ::testing::Test {
 protected:
  static constexpr const char* kVars[] = {"DEADLINE_DATA_DIR", "DEADLINE_CONFIG_DIR", "XDG_DATA_HOME",
                                          "XDG_CONFIG_HOME", "HOME"};
  void SetUp() override {
    for (const char* v : kVars) {
      const char* s = std::getenv(v);
      // Copied into a string, as the pointer from getenv may not survive a later setenv. nullopt
      // records a variable that was not set, which differs from one set to empty text.
      saved_.push_back(s ? std::optional<std::string>(s) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) Set(kVars[i], saved_[i]);
  }
  static void Set(const char* var, const std::optional<std::string>& value) {
    if (value)
      setenv(var, value->c_str(), 1);
    else
      unsetenv(var);
  }
  // Runs parallel to kVars: entry i holds the old value of kVars[i].
  std::vector<std::optional<std::string>> saved_;
};

struct PathCase {
  const char* what;
  // {} leaves a variable unset, while "" sets it to empty text; the table needs both.
  std::optional<std::string> dataDir, configDir, xdgData, xdgConfig, home;
  const char* expectData;
  const char* expectConfig;
};

TEST_F(DataPathsTest, FoldersFollowTheEnvironment) {
  // XDG folders get "/deadline" appended, whereas the DEADLINE_ variables name the folder itself
  // and win over XDG.
  const PathCase cases[] = {
      {"home only", {}, {}, {}, {}, "/home/p", "/home/p/.local/share/deadline", "/home/p/.config/deadline"},
      {"xdg", {}, {}, "/x/data", "/x/conf", "/home/p", "/x/data/deadline", "/x/conf/deadline"},
      {"relative xdg is ignored",
       {},
       {},
       "rel/data",
       "rel/conf",
       "/home/p",
       "/home/p/.local/share/deadline",
       "/home/p/.config/deadline"},
      {"empty xdg is ignored",
       {},
       {},
       "",
       "",
       "/home/p",
       "/home/p/.local/share/deadline",
       "/home/p/.config/deadline"},
      {"data dir moves both", "/t/run", {}, "/x/data", "/x/conf", "/home/p", "/t/run", "/t/run"},
      {"config dir moves settings", "/t/run", "/t/cfg", {}, {}, "/home/p", "/t/run", "/t/cfg"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All five are set or cleared for every row, so no row inherits a value from the one before.
    Set("DEADLINE_DATA_DIR", c.dataDir);
    Set("DEADLINE_CONFIG_DIR", c.configDir);
    Set("XDG_DATA_HOME", c.xdgData);
    Set("XDG_CONFIG_HOME", c.xdgConfig);
    Set("HOME", c.home);
    EXPECT_EQ(DataPaths::DataDir(), std::filesystem::path(c.expectData));
    EXPECT_EQ(DataPaths::ConfigDir(), std::filesystem::path(c.expectConfig));
  }
}

TEST_F(DataPathsTest, DataDirOptionSetsTheVariable) {
  // Left set, this variable would decide the settings folder and hide the effect of SetDataDir.
  unsetenv("DEADLINE_CONFIG_DIR");
  DataPaths::SetDataDir("/tmp/deadline-run");
  EXPECT_EQ(DataPaths::DataDir(), std::filesystem::path("/tmp/deadline-run"));
  EXPECT_EQ(DataPaths::ConfigDir(), std::filesystem::path("/tmp/deadline-run"));
}

}  // namespace
}  // namespace dl

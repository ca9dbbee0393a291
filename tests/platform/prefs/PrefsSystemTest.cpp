#include "platform/prefs/PrefsSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "TempFolder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"

namespace dl {
namespace {

ino_t Inode(const std::filesystem::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

class PrefsSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Prefs::Get().Open(dir / "prefs.json");
    Settings::Get().Open(dir / "settings.json");
  }
  void TearDown() override {
    Prefs::Get().OpenInMemory();
    Settings::Get().OpenInMemory();
  }
  test::TempFolder dir;
};

TEST_F(PrefsSystemTest, SavesOncePerFrameOnlyWhenSomethingChanged) {
  auto engine = std::make_unique<Engine>();
  engine->GetSystem<PrefsSystem>();
  Prefs::Get().SetInt("a", 1);
  Prefs::Get().SetString("b", "two");
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
  engine->Tick(1.0f / 60);
  EXPECT_FALSE(Prefs::Get().dirty());
  // Every save renames a new file into place, so the inode tells whether a save happened.
  const ino_t first = Inode(dir / "prefs.json");
  ASSERT_NE(first, 0u);
  engine->Tick(1.0f / 60);
  EXPECT_EQ(Inode(dir / "prefs.json"), first) << "saved without a change";
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));

  Settings::Get().SetVsync(false);
  engine->Tick(1.0f / 60);
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.json"));

  // Changes made after the last frame (a quit handler) are saved when the engine goes away.
  Prefs::Get().SetInt("a", 2);
  engine.reset();
  Prefs check;
  check.Open(dir / "prefs.json");
  EXPECT_EQ(check.GetInt("a"), 2);
  EXPECT_EQ(check.GetString("b"), "two");
}

}  // namespace
}  // namespace dl

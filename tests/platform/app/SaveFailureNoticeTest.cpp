// A save that fails shows the player a notice with the reason, once per run of failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/SaveFailureNotice.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"
#include "support/RunProgram.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

class SaveFailureNoticeTest : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = dltest::FreshTestDir("deadline-savefail");
    // A folder that is a plain file: every save under it fails, for root too.
    std::ofstream(dir / "not-a-folder") << "x";
    Prefs::Get().Open(dir / "not-a-folder" / "prefs.json");
    Settings::Get().OpenInMemory();
    engine.GetSystem<PrefsSystem>();
    engine.GetSystem<SaveFailureNotice>();
  }
  void TearDown() override {
    Prefs::Get().OpenInMemory();
    fs::remove_all(dir);
    EngineTest::TearDown();
  }
  std::string Notice() {
    GameObject* notice = engine.Find("ToastNotice");
    if (!notice) return {};
    const Text* text = notice->GetComponentInChildren<Text>();
    return text ? text->text : std::string();
  }
  fs::path dir;
};

TEST_F(SaveFailureNoticeTest, AFailingSaveShowsOneNoticeUntilASaveSucceedsAgain) {
  Frames(2);
  EXPECT_EQ(Notice(), "") << "nothing to save, nothing failed";

  Prefs::Get().SetInt("Coins", 50);
  Frames(2);
  const std::string shown = Notice();
  EXPECT_EQ(shown.rfind("Could not save your progress (", 0), 0u) << shown;
  EXPECT_NE(shown.find(Prefs::Get().lastError()), std::string::npos) << "with the reason: " << shown;
  EXPECT_FALSE(Prefs::Get().lastError().empty());

  // Retried every frame, but told once.
  Seconds(SaveFailureNotice::kSeconds + 0.5);
  EXPECT_EQ(Notice(), "");

  // The folder comes back: the save goes through, and a later failure is told again.
  fs::remove(dir / "not-a-folder");
  fs::create_directories(dir / "not-a-folder");
  Frames(2);
  EXPECT_FALSE(Prefs::Get().dirty());
  EXPECT_FALSE(Prefs::Get().failing());
  fs::remove_all(dir / "not-a-folder");
  std::ofstream(dir / "not-a-folder") << "x";
  Prefs::Get().SetInt("Coins", 100);
  Frames(2);
  EXPECT_EQ(Notice().rfind("Could not save your progress (", 0), 0u) << Notice();
}

}  // namespace
}  // namespace dl

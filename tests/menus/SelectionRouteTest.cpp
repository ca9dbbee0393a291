// The whole front end as the game builds it: the first loading screen, the main menu, the loading
// screens between, and the two selection screens, driven by button presses. What matters here is
// where each way off a selection screen leads the next time the player presses Play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineTest.h"
#include "support/GameScenes.h"

namespace {

// One run of the game from its first scene, with an engine of its own.
class GameRun {
 public:
  GameRun() {
    engine.SetSceneListener([this](const std::string& s) { visited.push_back(s); });
    EXPECT_TRUE(dltest::StartGameScenes(engine));
  }
  ~GameRun() { dltest::EndGameScenes(); }
  // Plays frames until `scene` is active, at most `seconds` of game time.
  bool Until(const char* scene, double seconds) {
    for (long long i = 0; i < static_cast<long long>(seconds * 60) && engine.activeScene() != scene; ++i)
      engine.Tick(dltest::kStep);
    for (int i = 0; i < 2; ++i) engine.Tick(dltest::kStep);  // its components start
    return engine.activeScene() == scene;
  }
  // Launch, Play, confirm the free weapon, and close the campaign panel that covers the level
  // screen on arrival (its close button shows after 5 s).
  bool ToLevelSelection() {
    return Until(scenes::kMainMenu, 11.0) && Press("PlayButton") && Until(scenes::kWeaponSelection, 5.0) &&
           Press("ConfirmButton") && Until(scenes::kLevelSelection, 5.0) && CloseCampaignPanel();
  }
  // The campaign panel covers the level screen on arrival; its close button shows after 5 s.
  bool CloseCampaignPanel() {
    for (int i = 0; i < 5 * 60 + 6; ++i) engine.Tick(dltest::kStep);
    return Press("CrossPromoCloseButton");
  }
  bool Press(const char* name) {
    const bool pressed =
        engine.GetSystem<dl::UiSystem>().PressByName(name) == dl::UiSystem::PressResult::Pressed;
    engine.Tick(dltest::kStep);
    return pressed;
  }

  dl::Engine engine;
  std::vector<std::string> visited;
};

class SelectionRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    dl::Log::SetEcho(false);
    dl::Log::Clear();
  }
  void TearDown() override { dl::Log::SetEcho(true); }
};

TEST_F(SelectionRoute, WaysOffTheWeaponScreenAndTheNextPlay) {
  struct Case {
    const char* leaveWith;
    const char* nextPlayLeadsTo;
  };
  const Case cases[] = {
      {"BackButton", scenes::kWeaponSelection},
      {"HomeButton", scenes::kLevelSelection},  // home leaves the flags, so Play skips the weapons
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaveWith);
    GameRun run;
    ASSERT_TRUE(run.Until(scenes::kMainMenu, 11.0));
    ASSERT_TRUE(run.Press("PlayButton"));
    ASSERT_TRUE(run.Until(scenes::kWeaponSelection, 5.0));
    ASSERT_TRUE(run.Press(c.leaveWith));
    ASSERT_TRUE(run.Until(scenes::kMainMenu, 1.0));
    run.visited.clear();
    ASSERT_TRUE(run.Press("PlayButton"));
    EXPECT_TRUE(run.Until(c.nextPlayLeadsTo, 6.0));
    EXPECT_EQ(run.visited, (std::vector<std::string>{scenes::kLoading, c.nextPlayLeadsTo}));
  }
}

TEST_F(SelectionRoute, BackFromLevelSelectionLeadsThroughTheWeaponScreenAgain) {
  GameRun run;
  ASSERT_TRUE(run.ToLevelSelection());
  ASSERT_TRUE(run.Press("BackButton"));
  ASSERT_TRUE(run.Until(scenes::kMainMenu, 1.0));
  ASSERT_TRUE(run.Press("PlayButton"));
  EXPECT_TRUE(run.Until(scenes::kWeaponSelection, 6.0));
}

TEST_F(SelectionRoute, ALevelButtonCarriesItsNumberIntoTheLevelsLoadingScreen) {
  GameRun run;
  ASSERT_TRUE(run.ToLevelSelection());
  ASSERT_TRUE(run.Press("Level1Button"));
  EXPECT_EQ(run.engine.activeScene(), scenes::kLoading);
  EXPECT_EQ(GameManager::Instance->SelectedLevel, 1);
  EXPECT_FALSE(GameManager::Instance->forLevelWatchVideo);
  EXPECT_FALSE(GameManager::Instance->CheckGunSelectiontoLevel);
  EXPECT_FALSE(GameManager::Instance->CheckMainMenutoGunSelection);
  EXPECT_EQ(run.engine.pendingScene(), "") << "the level follows after the loading screen's 5 s";
}

}  // namespace

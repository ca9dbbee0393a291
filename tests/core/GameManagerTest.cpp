/*
 * Moves a test engine between small scenes and checks which objects, and which of their state,
 * outlive the change. The fixture registers one scene that creates a GameManager and one that does
 * not, and Load plays one frame after asking for a scene, so what follows sees the change done.
 */
#include <gtest/gtest.h>

#include "core/DoNotDestroyOnLoad_perName.h"
#include "core/GameManager.h"
#include "support/EngineTest.h"

namespace {

class FlowObjectTest : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The list is shared by the whole process, so names recorded in one test would otherwise still
    // be there in the next.
    DoNotDestroyOnLoad_perName::list.clear();
    engine.RegisterScene("Loading",
                         [](dl::Engine& e) { e.CreateObject("GameManager")->AddComponent<GameManager>(); });
    engine.RegisterScene("Other", [](dl::Engine& e) { e.CreateObject("scenery"); });
  }
  void Load(const char* name) {
    engine.LoadScene(name);
    Frames(1);
  }
};

TEST_F(FlowObjectTest, ReloadingTheFirstSceneKeepsTheFirstManagersState) {
  Load("Loading");
  dl::Handle<GameManager> first = GameManager::Instance;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->Firsttimecheck);
  // Marks to recognise the first manager by: one created by the reload would not carry them.
  first->SelectedLevel = 7;
  first->CheckGunSelectiontoLevel = true;
  Load("Other");
  Load("Loading");
  Frames(1);
  EXPECT_EQ(GameManager::Instance, first);
  EXPECT_EQ(GameManager::Instance->SelectedLevel, 7);
  EXPECT_TRUE(GameManager::Instance->CheckGunSelectiontoLevel);
}

TEST_F(FlowObjectTest, LoadingCheckOffClearsTheThreeFlowFlags) {
  Load("Loading");
  GameManager& gm = *GameManager::Instance;
  // FromGamePlay is set as well, so the last check can tell that LoadingCheckOff left it alone.
  gm.CheckGunSelectiontoLevel = gm.CheckMainMenutoGunSelection = gm.FromGamePlay = true;
  gm.LoadingCheckOff();
  EXPECT_FALSE(gm.Firsttimecheck);
  EXPECT_FALSE(gm.CheckGunSelectiontoLevel);
  EXPECT_FALSE(gm.CheckMainMenutoGunSelection);
  EXPECT_TRUE(gm.FromGamePlay) << "not one of the loading screen's flags";
}

TEST_F(FlowObjectTest, ChangeSceneLoadsAtTheSwitchPoint) {
  Load("Loading");
  GameManager::Instance->ChangeScene("Other");
  EXPECT_EQ(engine.activeScene(), "Loading");
  Frames(1);
  EXPECT_EQ(engine.activeScene(), "Other");
}

TEST_F(FlowObjectTest, KeepByNameDropsLaterArrivalsButKeepsSameSceneTwins) {
  engine.RegisterScene("Twins", [](dl::Engine& e) {
    e.CreateObject("Music")->AddComponent<DoNotDestroyOnLoad_perName>();
    e.CreateObject("Music")->AddComponent<DoNotDestroyOnLoad_perName>();
  });
  Load("Twins");
  auto count = [&] {
    int n = 0;
    for (const auto& o : engine.objects()) n += o->name() == "Music";
    return n;
  };
  EXPECT_EQ(count(), 2) << "names are recorded only when the scene starts";
  Load("Twins");
  Frames(1);  // their destruction lands at the next switch point
  EXPECT_EQ(count(), 2) << "copies arriving with a later scene are destroyed";
  // "Other" creates no Music object, so the two counted here have outlived their scene.
  Load("Other");
  EXPECT_EQ(count(), 2);
}

}  // namespace

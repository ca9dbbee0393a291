// The front end as the game runs it: the real "Loading" and "MainMenu" scenes, from the first
// loading screen through the menu's Play to the weapon screen and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DoNotDestroyOnLoad_perName.h"
#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "platform/audio/AudioUtility.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "support/EngineTest.h"

namespace {

class FrontEndFlowTest : public dltest::EngineTest {
 protected:
  std::vector<std::pair<std::string, double>> loads;

  void SetUp() override {
    EngineTest::SetUp();
    dl::Prefs::Get().OpenInMemory();
    dl::AudioOptions silent;
    silent.silent = true;
    dl::AudioUtility::Configure(silent);
    dl::AudioUtility::Shutdown();
    GameDataAsset::Reset();
    DoNotDestroyOnLoad_perName::list.clear();
    RegisterGameScenes(engine);
    for (const char* s : {scenes::kWeaponSelection, scenes::kLevelSelection, scenes::kGameplay})
      if (!engine.HasScene(s)) engine.RegisterScene(s, [](dl::Engine&) {});
    engine.SetSceneListener([this](const std::string& n) { loads.emplace_back(n, engine.time().time); });
  }
  void TearDown() override {
    dl::AudioUtility::Shutdown();
    GameDataAsset::Reset();
    EngineTest::TearDown();
  }
  // Plays until `scene` has loaded; returns the seconds since the last load before it, or -1.
  double Until(const std::string& scene, double limit) {
    const size_t before = loads.size();
    for (long i = 0; i < std::lround(limit * 60) && engine.activeScene() != scene; ++i) Frames(1);
    if (engine.activeScene() != scene || loads.size() < 2 || loads.size() == before) return -1;
    return loads.back().second - loads[loads.size() - 2].second;
  }
  std::string Label(const char* name) {
    dl::GameObject* o = engine.Find(name);
    return o && o->GetComponent<dl::Text>() ? o->GetComponent<dl::Text>()->text : "";
  }
  void Press(const char* name) {
    ASSERT_EQ(engine.GetSystem<dl::UiSystem>().PressByName(name), dl::UiSystem::PressResult::Pressed) << name;
  }
};

TEST_F(FrontEndFlowTest, FirstLoadingScreenLeadsToTheMenuAndPlayToTheWeaponScreen) {
  engine.LoadScene(scenes::kLoading);
  Frames(2);
  ASSERT_NE(engine.Find("LoadingBarFill"), nullptr);
  Seconds(5.0);
  // Halfway in time, the bar stands where the tweens' default ease puts it (the label trails a frame).
  const std::string halfway = Label("LoadingPercent");
  const int expected = static_cast<int>(dl::EaseValue(dl::Ease::Default, 0.5f) * 100.0f);
  EXPECT_TRUE(halfway == std::to_string(expected) + " %" || halfway == std::to_string(expected - 1) + " %")
      << halfway;
  EXPECT_NEAR(Until(scenes::kMainMenu, 6.0), 10.0, 0.05);
  Frames(2);
  EXPECT_NE(engine.Find("PlayButton"), nullptr);
  EXPECT_NE(dl::AudioUtility::Instance().currentMusic(), nullptr) << "the menu music plays on";

  Press("PlayButton");
  Frames(2);
  EXPECT_EQ(engine.activeScene(), scenes::kLoading);
  EXPECT_NEAR(Until(scenes::kWeaponSelection, 5.0), 4.0 + dltest::kStep, 0.05);
  EXPECT_TRUE(GameManager::Instance->CheckGunSelectiontoLevel);
}

TEST_F(FrontEndFlowTest, ReturningFromALevelMakesTheNextPlayLeadToTheWeaponScreen) {
  engine.LoadScene(scenes::kLoading);
  ASSERT_GT(Until(scenes::kMainMenu, 11.0), 0);
  // The level controller's main-menu button, in short.
  GameManager& gm = *GameManager::Instance;
  gm.FromGamePlay = true;
  gm.LoadingCheckOff();
  gm.CheckGunSelectiontoLevel = true;
  engine.LoadScene(scenes::kMainMenu);
  Frames(2);
  EXPECT_FALSE(gm.FromGamePlay);
  Press("PlayButton");
  EXPECT_GT(Until(scenes::kWeaponSelection, 6.0), 0);
}

}  // namespace

// A paid-out rewarded video goes back to the screen that asked, chosen by the active scene.
#include <gtest/gtest.h>

#include "AdManagerRig.h"

using adtest::AdManagerRig;
using dl::ads::AdKind;

namespace {

struct SceneCase {
  const char* scene;
  int levelController;  // UIManager::OnWatchVideoSuccessfullyReward calls
  int levelSelection;   // LevelSelectionHandler::OnSucessfullyWatchVideo calls
};
const SceneCase kScenes[] = {
    {"GameplayZ", 1, 0}, {"LevelSelection", 0, 1}, {"MainMenu", 0, 0}, {"Loading", 0, 0}, {"PlayScene", 0, 0},
};

int Calls(AdManagerRig& rig, const char* object) {
  auto* s = rig.Screen(object);
  return s ? s->rewards : 0;
}

TEST(RewardRouting, ByTheActiveScenesName) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.scene);
    AdManagerRig rig;
    rig.Boot();
    rig.Load(c.scene);
    rig.M().RewardedVideoComplete();
    EXPECT_EQ(Calls(rig, "UIManager"), c.levelController);
    EXPECT_EQ(Calls(rig, "LevelSelectionHandler"), c.levelSelection);
  }
}

// The whole road: a network pays out through its adapter, the manager routes it.
TEST(RewardRouting, PaidOutVideosOfBothNetworksReachTheAskingScreen) {
  struct Case {
    const char* name;
    const char* scene;
    const char* object;
    const char* network;
    const char* outcome;
    int rewards;
    const char* logLine;
  };
  const Case cases[] = {
      {"A earned, level", "GameplayZ", "UIManager", "Admob", "earned", 1, nullptr},
      {"A earned, level selection", "LevelSelection", "LevelSelectionHandler", "Admob", "earned", 1, nullptr},
      {"A closed early", "LevelSelection", "LevelSelectionHandler", "Admob", "closed", 0, nullptr},
      {"B finished, level", "GameplayZ", "UIManager", "Unity", "finished", 1, nullptr},
      {"B finished, level selection", "LevelSelection", "LevelSelectionHandler", "Unity", "finished", 1,
       nullptr},
      {"B skipped", "GameplayZ", "UIManager", "Unity", "skipped", 0,
       "The ad was skipped before reaching the end."},
      {"B failed", "GameplayZ", "UIManager", "Unity", "failed", 0, "The ad failed to be shown."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdManagerRig rig;
    if (std::string(c.network) == "Admob")
      rig.A().settings().admob.rewarded.outcome = c.outcome;
    else
      rig.B().settings().unity.placements["rewardedVideo"].outcome = c.outcome;
    rig.BootReady({true, true});
    rig.gdata->RewardedVideoServer = true;
    rig.gdata->FirstPriorityRewarded = c.network;
    rig.Load(c.scene);
    dl::Log::Clear();
    rig.engine.SetTimeScale(0.0f);  // a level pauses behind the prompt; the video plays on
    rig.M().ShowRewardedVideoMediation();
    EXPECT_EQ(Calls(rig, c.object), 0) << "never within the call";
    rig.Seconds(12.0);
    EXPECT_EQ(Calls(rig, c.object), c.rewards);
    if (c.logLine) {
      EXPECT_EQ(dl::Log::Count(c.logLine), 1u);
    }
  }
}

TEST(RewardRouting, ARewardInAnUnrelatedSceneGoesNowhere) {
  AdManagerRig rig;
  rig.BootReady({true, true});
  rig.gdata->RewardedVideoServer = true;
  rig.gdata->FirstPriorityRewarded = "Admob";
  rig.Load("GameplayZ");
  rig.M().ShowRewardedVideoMediation();
  rig.Load("MainMenu");  // the level is left while the video plays
  rig.Seconds(12.0);
  rig.Load("GameplayZ");
  EXPECT_EQ(Calls(rig, "UIManager"), 0);
}

TEST(RewardRouting, AHandlerWhoseScreenIsGoneIsNotCalled) {
  AdManagerRig rig;
  rig.Boot();
  rig.Load("LevelSelection");
  rig.Load("GameplayZ");
  // A level scene whose controller was removed: the old level-selection handler must not run,
  // nor a stale level controller.
  rig.engine.Destroy(rig.engine.Find("UIManager"));
  rig.Frames(1);
  EXPECT_FALSE(AdRewardHandlers::OnWatchVideoSuccessfullyReward());
  EXPECT_FALSE(AdRewardHandlers::OnSucessfullyWatchVideo());
  rig.M().RewardedVideoComplete();  // no crash, nothing called
}

}  // namespace

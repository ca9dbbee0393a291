// The first scene as the game builds it: what its first loading screen plays and keeps.
#include <gtest/gtest.h>

#include "core/AudioClipsSource.h"
#include "core/GameManager.h"
#include "core/PersistentDataManager.h"
#include "core/SceneNames.h"
#include "platform/audio/AudioUtility.h"
#include "support/EngineTest.h"
#include "support/GameScenes.h"

namespace {

// The base fixture has to make the engine ready before the game's scenes start on it, and teardown
// runs in the opposite order, ending the scenes while the engine is still there.
class LoadingSceneTest : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(dltest::StartGameScenes(engine));
  }
  void TearDown() override {
    dltest::EndGameScenes();
    EngineTest::TearDown();
  }
};

TEST_F(LoadingSceneTest, FirstLoadingScreenPlaysTheMainMenuMusicUntilTheMenu) {
  // A few frames let the first scene build its objects; the shared instance is read only after
  // that.
  Frames(3);
  ASSERT_TRUE(AudioClipsSource::Instance);
  const dl::AudioClipPtr menuTune = AudioClipsSource::Instance->MainMenuClip;
  ASSERT_TRUE(menuTune);
  for (double until : {1.0, 11.0}) {
    // The loop values are points on the engine's clock while Seconds takes a duration, so the time
    // already elapsed is subtracted. The first point falls in the loading screen, the second after
    // the menu has opened.
    Seconds(until - engine.time().time);
    const dl::AudioClipPtr music = dl::AudioUtility::Instance().currentMusic();
    ASSERT_TRUE(music) << until;
    EXPECT_EQ(music, menuTune) << "at " << until << " s: " << music->name;
  }
  EXPECT_EQ(engine.activeScene(), scenes::kMainMenu);
}

TEST_F(LoadingSceneTest, LongLivedObjectsOutliveTheFirstSceneAndLaterCopiesGo) {
  Seconds(11.0);
  ASSERT_EQ(engine.activeScene(), scenes::kMainMenu);
  // These handles are taken before the reload so that the comparisons below can tell the original
  // objects from newly built ones.
  const dl::Handle<GameManager> flow = GameManager::Instance;
  const dl::Handle<PersistentDataManager> saves = PersistentDataManager::instance;
  const dl::Handle<AudioClipsSource> clips = AudioClipsSource::Instance;
  ASSERT_TRUE(flow && saves && clips);

  // Loading this scene a second time builds its long-lived objects again, which is what creates
  // the duplicates that must disappear.
  engine.LoadScene(scenes::kLoading);  // the main menu's Play
  Frames(3);
  EXPECT_EQ(GameManager::Instance, flow);
  EXPECT_EQ(PersistentDataManager::instance, saves);
  EXPECT_EQ(AudioClipsSource::Instance, clips);
  // Counts by name over all the engine's objects, adding 1 for each match. Comparing the instances
  // alone would miss a second copy that stayed alive without being the shared one.
  auto count = [&](const char* name) {
    int n = 0;
    for (const auto& o : engine.objects()) n += o->name() == name;
    return n;
  };
  for (const char* name : {"GameManager", "PersistentDataManager", "AudioClipsSource"})
    EXPECT_EQ(count(name), 1) << name;
}

}  // namespace

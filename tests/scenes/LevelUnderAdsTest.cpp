// The level scene behind a full-screen ad, as in a window, where an ad stays up until the player
// closes it: the level's objectives, timer and continue wait for it, and the cursor is free for its
// close button. Ticked on the fixed clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "level/GamePlayHandler.h"
#include "level/TimerScript.h"
#include "level/UIManager.h"
#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdNetworkB.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerCapture.h"
#include "platform/ui/Button.h"
#include "scenes/LevelJump.h"
#include "support/EngineTest.h"
#include "support/GameScenes.h"

namespace {

class LevelUnderAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dl::Log::SetEcho(false);
    dl::Log::Clear();
  }
  void TearDown() override {
    engine_.reset();
    dltest::EndGameScenes();
    dl::Log::SetEcho(true);
  }

  // `--level n`, with ads that close only when the player presses their close button.
  void StartLevel(int n) {
    engine_ = std::make_unique<dl::Engine>();
    RequestStartLevel(n);
    ASSERT_TRUE(dltest::StartGameScenes(E()));
    dl::ads::AdNetworkA::Get(E()).settings().autoClose = false;
    dl::ads::AdNetworkB::Get(E()).settings().autoClose = false;
    ASSERT_TRUE(RunUntil([&] { return E().activeScene() == scenes::kGameplay; }, 1.0));
    Seconds(0.1);
  }
  bool RunUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += dltest::kStep) {
      if (done()) return true;
      E().Tick(dltest::kStep);
    }
    return done();
  }
  void Seconds(double s) { dltest::RunFor(E(), s); }
  void Tap(const char* name) {
    dl::GameObject* obj = E().Find(name);
    ASSERT_TRUE(obj) << name << " is not on screen";
    ASSERT_TRUE(obj->GetComponent<dl::Button>()->Press()) << name;
  }
  bool Covered() { return dl::ads::QueryAdScreen(E()).covered(); }
  // The player closes the ad on screen once it offers closing.
  void CloseAd() {
    ASSERT_TRUE(RunUntil([&] { return dl::ads::PressAdClose(E()); }, 15.0)) << "no closable ad";
    Seconds(0.05);
    ASSERT_FALSE(Covered());
  }
  dl::GameObject* Timer() { return UIManager::Instance->TimerObject.Get(); }
  std::string TimerLabel() { return Timer()->GetComponent<TimerScript>()->text->text; }
  GameData& Record() { return *GameDataAsset::Shared(); }

  dl::Engine& E() { return *engine_; }
  std::unique_ptr<dl::Engine> engine_;
};

// The loading screen into a level shows its interstitial; the level loads behind it and its
// objectives wait, however long the player leaves the ad up: nothing starts the level on its own.
TEST_F(LevelUnderAdsTest, TheObjectivesWaitBehindTheLoadingInterstitial) {
  StartLevel(1);
  Seconds(3.0);  // the ads have loaded
  GameManager::Instance->LoadingCheckOff();
  GameManager::Instance->ChangeScene(scenes::kLoading);
  ASSERT_TRUE(RunUntil([&] { return E().activeScene() == scenes::kLoading; }, 1.0));
  Seconds(0.1);
  ASSERT_TRUE(Covered()) << "the LevelToLoading interstitial";
  ASSERT_TRUE(RunUntil([&] { return E().activeScene() == scenes::kGameplay; }, 10.0));
  const double levelLoaded = E().time().time;

  Seconds(40.0);  // the player comes back to the ad late
  ASSERT_TRUE(Covered());
  EXPECT_EQ(E().time().time, levelLoaded) << "no game time in the level behind the ad";
  EXPECT_TRUE(E().Find("ObjectiveOkButton")) << "the objectives still wait";
  EXPECT_FALSE(Timer()->activeSelf()) << "the level has not started";

  CloseAd();
  ASSERT_FALSE(Timer()->activeSelf());
  const double closed = E().time().realtime;
  ASSERT_TRUE(RunUntil([&] { return Timer()->activeSelf(); }, 15.0));
  EXPECT_GT(E().time().realtime - closed, 9.5) << "the objectives' 10 s count from the close";
  Seconds(0.05);
  EXPECT_EQ(TimerLabel(), "01:29") << "the level's 90 s start in full";
}

// Continue by video: the 10 more seconds start when the rewarded ad closes, not when it pays out,
// so a player who reads "Reward earned!" for 11 s still has them; the cursor is theirs meanwhile
// and the level takes it back after the close.
TEST_F(LevelUnderAdsTest, AContinuesTenSecondsStartWhenTheVideoCloses) {
  StartLevel(2);  // its enemies never find a player who stays at the start
  GamePlayHandler::SharedInstance->GameLevel[1].LevelTime = 20.0f;
  Record().FirstPriorityRewarded = Record().SecondPriorityRewarded = "Admob";  // pays at the video's end
  Tap("ObjectiveOkButton");
  Seconds(0.3);
  ASSERT_TRUE(dl::PointerCaptured(E())) << "playing";
  ASSERT_TRUE(RunUntil([] { return dl::Log::Contains("Level Failed"); }, 30.0));
  if (Covered()) CloseAd();  // the level-fail interstitial
  Seconds(1.5);
  Tap("ContinueButton");
  Seconds(1.0);
  Tap("WatchVideoButton");
  ASSERT_TRUE(RunUntil([] { return dl::Log::Contains("OnUserEarnedReward"); }, 15.0));
  Seconds(1.0);  // the prompt closes behind the ad, on real time
  ASSERT_TRUE(Covered()) << "the video's end screen";
  EXPECT_FALSE(dl::PointerCaptured(E())) << "the cursor is free for the ad's close button";
  EXPECT_TRUE(E().GetSystem<dl::PointerCapture>().wanted()) << "the level behind it is playing again";

  dl::Log::Clear();
  const double paid = E().time().time;
  const glm::quat facing = E().FindObjectOfType<dl::FpsPlayer>()->transform().localRotation;
  E().GetSystem<dl::InputSystem>().OnMouseMove({1230, 50}, {590, -310});  // to the close button
  Seconds(11.0);                                                          // "Reward earned!" stays up
  EXPECT_EQ(E().time().time, paid) << "no game time behind the ad";
  EXPECT_FALSE(dl::Log::Contains("Level Failed")) << "the 10 s did not run out behind the ad";
  EXPECT_EQ(E().FindObjectOfType<dl::FpsPlayer>()->transform().localRotation, facing)
      << "the cursor's way to the close button turned nothing";

  CloseAd();
  Seconds(0.1);
  EXPECT_TRUE(dl::PointerCaptured(E())) << "captured again when play resumes";
  const double closed = E().time().time;
  ASSERT_TRUE(RunUntil([] { return dl::Log::Contains("Level Failed"); }, 15.0));
  // Ten ticks of 1 s from the close, then the failed panel's 0.25 s opening.
  EXPECT_NEAR(E().time().time - closed, 10.25, 0.1) << "the 10 s ran from the close";
}

}  // namespace

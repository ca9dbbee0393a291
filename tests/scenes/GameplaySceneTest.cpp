// The level scene as the game builds it from data/levels.json, started the way `--level N`
// starts it and ticked on the fixed clock: waking the level's enemies, the timer and its
// continue, the health bar, progress, coins, next level and the pause's back key.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/MonetizationManager.h"
#include "combat/EnemyHandler.h"
#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "level/GamePlayHandler.h"
#include "level/TimerScript.h"
#include "level/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerCapture.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/LevelJump.h"
#include "support/EngineTest.h"
#include "support/GameScenes.h"

namespace {

// Each level starts in an engine of its own, as each run of the program does.
class GameplaySceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dl::Log::SetEcho(false);
    dl::Log::Clear();
  }
  void TearDown() override {
    Stop();
    dl::Log::SetEcho(true);
  }
  void Stop() {
    if (!engine_) return;
    engine_.reset();
    dltest::EndGameScenes();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Tick(dltest::kStep);
  }
  void Seconds(double s) { dltest::RunFor(*engine_, s); }

  // Launches the program's first scene with `--level n` and waits for the level to stand.
  void StartLevel(int n) {
    Stop();
    dl::Log::Clear();
    engine_ = std::make_unique<dl::Engine>();
    RequestStartLevel(n);
    ASSERT_TRUE(dltest::StartGameScenes(E()));
    for (int i = 0; i < 10 && E().activeScene() != scenes::kGameplay; ++i) Frames(1);
    ASSERT_EQ(E().activeScene(), scenes::kGameplay);
    Frames(2);
  }
  // The objectives' OK, as the player presses it; the panel closes in 0.25 s of game time.
  void Confirm() {
    Tap("ObjectiveOkButton");
    Seconds(0.3);
  }
  void Tap(const char* name) {
    dl::GameObject* obj = E().Find(name);
    ASSERT_TRUE(obj) << name << " is not on screen";
    ASSERT_TRUE(obj->GetComponent<dl::Button>()->Press()) << name;
  }
  // Plays until `done` holds or `limit` seconds of real time have gone by.
  bool RunUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += dltest::kStep) {
      if (done()) return true;
      engine_->Tick(dltest::kStep);
    }
    return done();
  }
  TimerScript& Timer() { return *UIManager::Instance->TimerObject->GetComponent<TimerScript>(); }
  std::string TimerLabel() { return Timer().text->text; }
  GameData& Record() { return *GameDataAsset::Shared(); }
  dl::GameObject* Panel(dl::Handle<dl::GameObject> UIManager::*which) { return (UIManager::Instance.Get()->*which).Get(); }

  dl::Engine& E() { return *engine_; }
  std::unique_ptr<dl::Engine> engine_;
};

TEST_F(GameplaySceneTest, ALevelWakesTheFirstEnemiesOfItsOwnGroupOnly) {
  struct Case {
    int level;
    size_t woken;
    bool firstGroup;
  };
  for (const Case c : {Case{7, 4, false}, Case{5, 6, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    StartLevel(c.level);
    GamePlayHandler& gp = *GamePlayHandler::SharedInstance;
    // The group the level does not use gets stand-ins of its own, which must stay asleep.
    auto& mine = c.firstGroup ? gp.EnemyMode1 : gp.EnemyMode2;
    auto& other = c.firstGroup ? gp.EnemyMode2 : gp.EnemyMode1;
    for (int i = 0; i < 8; ++i) {
      dl::GameObject* o = E().CreateObject("other " + std::to_string(i));
      o->SetActive(false);
      other.emplace_back(o);
    }
    for (const auto& e : mine) EXPECT_FALSE(e->activeSelf()) << "asleep until the objectives are read";
    Confirm();
    EXPECT_EQ(gp.EnemyActivated, static_cast<int>(c.woken));
    for (size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i]->activeSelf(), i < c.woken) << i;
    for (const auto& e : other) EXPECT_FALSE(e->activeSelf());
  }
}

// Level 2's enemies never find a player who stays at the start, so its clock decides.
TEST_F(GameplaySceneTest, TimeOutFailsTheLevelAndAWatchedVideoGivesTenSecondsMore) {
  StartLevel(2);
  GamePlayHandler::SharedInstance->GameLevel[1].LevelTime = 60.0f;
  Confirm();
  EXPECT_EQ(TimerLabel(), "00:59") << "the first refresh shows the limit minus one";

  ASSERT_TRUE(RunUntil([] { return dl::Log::Contains("Level Failed"); }, 70.0));
  EXPECT_TRUE(Panel(&UIManager::LevelFailedPannel)->activeSelf());
  EXPECT_EQ(TimerLabel(), "00:00");
  EXPECT_GT(E().timeScale(), 0.0f) << "game time stops only a second after the expiry";
  Seconds(1.0);
  EXPECT_EQ(E().timeScale(), 0.0f);
  EXPECT_TRUE(E().Find("ContinueButton")) << "a timed-out player is offered a continue";

  Tap("ContinueButton");
  Seconds(1.0);  // real time: the prompt's box and buttons pop up while the level stands still
  ASSERT_TRUE(Panel(&UIManager::WatchVideoPannel)->activeSelf());
  Tap("WatchVideoButton");
  // The video pays out through the ad manager's routing, as both networks report it.
  MonetizationManager::instance->RewardedVideoComplete();
  Seconds(0.8);  // three closing steps of 0.25 s on real time
  EXPECT_FALSE(Panel(&UIManager::WatchVideoPannel)->activeSelf());
  EXPECT_FALSE(Panel(&UIManager::LevelFailedPannel)->activeSelf()) << "the player goes back to the level";
  EXPECT_EQ(E().timeScale(), 1.0f);
  EXPECT_EQ(Timer().timeLeft, 9.0f) << "restarted at 10 and ticking again";
  EXPECT_EQ(TimerLabel(), "00:09");

  dl::Log::Clear();
  ASSERT_TRUE(RunUntil([] { return dl::Log::Contains("Level Failed"); }, 12.0));
  Seconds(2.0);
  EXPECT_EQ(E().timeScale(), 1.0f) << "a later expiry leaves game time running";
}

TEST_F(GameplaySceneTest, TheHealthBarReadsTheHitPointsBeforeTheFirstZombieHit) {
  StartLevel(1);  // the farmhand walks up the road to the player
  Confirm();
  dl::FpsPlayer& body = *E().FindObjectOfType<dl::FpsPlayer>();
  ASSERT_EQ(body.hitPoints, 200.0f);
  ASSERT_TRUE(RunUntil([&] { return body.hitPoints < 200.0f; }, 90.0)) << "the zombie reaches the player";
  EXPECT_EQ(body.hitPoints, 190.0f);
  EXPECT_FLOAT_EQ(body.healthBar->fillAmount(), 0.95f);
}

TEST_F(GameplaySceneTest, CompletingALevelRecordsProgressOnlyWhenItIsNew) {
  struct Case {
    const char* what;
    int level;
    int completedBefore;
    bool byVideo;
    int completedAfter;
    bool writesLevelReached;
    bool nextShown;
  };
  for (const Case c : {Case{"first completion of level 1", 1, 0, false, 1, true, true},
                       Case{"level 2 replayed", 2, 5, false, 5, false, true},
                       Case{"the last level", 10, 9, false, 10, true, false},
                       Case{"a level opened by a video", 4, 2, true, 2, false, false}}) {
    SCOPED_TRACE(c.what);
    StartLevel(c.level);
    dl::Prefs::Get().OpenInMemory();
    Record().LevelCompleted = c.completedBefore;
    GameManager::Instance->forLevelWatchVideo = c.byVideo;
    Confirm();
    UIManager::Instance->OnLevelCompletePannelShow();
    Seconds(2.0);
    EXPECT_EQ(Record().LevelCompleted, c.completedAfter);
    EXPECT_EQ(dl::Prefs::Get().HasKey("LevelReached"), c.writesLevelReached);
    if (c.writesLevelReached) {
      EXPECT_EQ(dl::Prefs::Get().GetInt("LevelReached"), c.completedAfter);
      EXPECT_NE(dl::Prefs::Get().GetString("GameData").find("\"LevelCompleted\":" + std::to_string(c.completedAfter)),
                std::string::npos)
          << "saved";
    }
    EXPECT_EQ(E().Find("NextLevelButton") != nullptr, c.nextShown);
    EXPECT_TRUE(dl::Log::Contains("LEVEL COMPLETE"));
    EXPECT_EQ(E().timeScale(), 0.0f) << "the panel's cascade freezes the level";
  }
}

TEST_F(GameplaySceneTest, EachResultPanelPaysItsCoinsOncePerVisit) {
  StartLevel(3);
  Confirm();
  const int before = Record().Coins;
  EnemyHandler::instance->enemykiled = 3;
  UIManager::Instance->OnLevelFailedPannelShow();
  Seconds(1.0);
  UIManager::Instance->OnLevelFailedPannelShow();
  Seconds(1.0);
  EXPECT_EQ(Record().Coins, before + 150) << "reopening the same panel pays nothing more";
  UIManager::Instance->OnLevelCompletePannelShow();
  Seconds(2.0);
  EXPECT_EQ(Record().Coins, before + 300) << "the other panel pays its own award";

  Tap("RestartButton");
  Frames(3);
  ASSERT_EQ(GameManager::Instance->SelectedLevel, 3);
  EXPECT_EQ(EnemyHandler::instance->enemykiled, 0) << "a restart is a new visit with new counters";
  EnemyHandler::instance->enemykiled = 1;
  UIManager::Instance->OnLevelFailedPannelShow();
  Seconds(1.0);
  EXPECT_EQ(Record().Coins, before + 350);
}

TEST_F(GameplaySceneTest, NextLevelGoesOnToTenAndStopsThere) {
  for (const auto& [from, to] : {std::pair{9, 10}, std::pair{10, 10}}) {
    SCOPED_TRACE("from level " + std::to_string(from));
    StartLevel(from);
    Confirm();
    UIManager::Instance->OnNextLevel();
    Frames(3);
    EXPECT_EQ(GameManager::Instance->SelectedLevel, to);
    EXPECT_EQ(E().activeScene(), scenes::kGameplay);
    EXPECT_TRUE(E().Find("ObjectiveOkButton")) << "the next level starts with its objectives";
  }
}

TEST_F(GameplaySceneTest, TheBackKeyWhilePausedOpensThePauseAgain) {
  StartLevel(6);
  Confirm();
  auto& input = E().GetSystem<dl::InputSystem>();
  input.PressBack();
  Seconds(1.0);
  dl::GameObject* pause = Panel(&UIManager::PausePannel);
  ASSERT_TRUE(pause->activeSelf());
  EXPECT_EQ(E().timeScale(), 0.0f);
  EXPECT_FALSE(dl::PointerCaptured(E())) << "the mouse is free on the pause panel";

  const size_t requests = dl::Log::Count("adsdk");
  input.PressBack();
  Frames(2);
  EXPECT_GT(dl::Log::Count("adsdk"), requests) << "the pause's ad requests are made again";
  EXPECT_TRUE(dl::Tween::IsTweening(pause->GetChild(0))) << "the opening tween runs again";
  EXPECT_EQ(E().timeScale(), 0.0f);

  Tap("ResumeButton");
  Frames(2);
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_EQ(E().timeScale(), 1.0f);
}

}  // namespace

// The level's flow as a player meets it on the real level scene, ticked on the fixed clock: the
// pause keys, a pause that meets a result, a level that stands still hurting nobody, a result that
// stands, the continue by video, and the objectives panel.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "ads/MonetizationManager.h"
#include "combat/AiScript.h"
#include "combat/CharacterDamage.h"
#include "combat/EnemyHandler.h"
#include "combat/EnemyScript.h"
#include "combat/PlayerHarm.h"
#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "level/GamePlayHandler.h"
#include "level/TimerScript.h"
#include "level/UIManager.h"
#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdNetworkB.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/NpcAttack.h"
#include "platform/fpskit/PlayerLook.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponHolder.h"
#include "scenes/EnemyPrefabs.h"
#include "support/LevelScene.h"

namespace {

class LevelFlowTest : public dltest::LevelSceneTest {
 public:
  GameData& Record() { return *GameDataAsset::Shared(); }
  TimerScript& Timer() { return *Ui().TimerObject->GetComponent<TimerScript>(); }
  dl::FpsPlayer& Body() { return *E().FindObjectOfType<dl::FpsPlayer>(); }
  // Every full-screen ad that has covered the level since the last call.
  size_t NewFullscreenAds() {
    size_t fresh = 0;
    for (const auto& ad : dl::ads::QueryAdScreen(E()).fullscreen)
      fresh += seenAds_.insert(ad.id).second ? 1 : 0;
    return fresh;
  }
  // The large banner (300 x 250) is the one bigger than the level's strip along the bottom.
  bool LargeBannerOnScreen() {
    for (const auto& b : dl::ads::QueryAdScreen(E()).banners)
      if (b.onScreen() && b.size.height > 100) return true;
    return false;
  }
  // Plays frames, noting the full-screen ads that show meanwhile.
  void Watch(double seconds) {
    for (double t = 0; t < seconds; t += dltest::kStep) {
      Frames(1);
      watched_ += NewFullscreenAds();
    }
  }
  // The first woken zombie of the level's group that still stands.
  CharacterDamage* AZombie() {
    for (const auto& enemy : GamePlayHandler::SharedInstance->EnemyMode1)
      if (enemy && enemy->activeSelf())
        if (auto* brain = enemy->GetComponent<EnemyScript>(); brain && brain->EnemyAlive)
          return enemy->GetComponent<CharacterDamage>();
    return nullptr;
  }
  // A zombie shot down: its removal counts the kill 0.35 s later.
  void KillAZombie() {
    CharacterDamage* hp = AZombie();
    ASSERT_TRUE(hp) << "no zombie left standing";
    hp->hitPoints = 0.0f;
  }
  void ExpireIn(float seconds) {
    GamePlayHandler::SharedInstance->GameLevel[static_cast<size_t>(GameManager::Instance->SelectedLevel - 1)]
        .LevelTime = seconds;
  }

  std::set<uint64_t> seenAds_;
  size_t watched_ = 0;
};

using Press = std::function<void(LevelFlowTest&)>;
struct PauseKey {
  const char* what;
  Press press;
};
const PauseKey kPauseKeys[] = {
    {"Escape", [](LevelFlowTest& t) { t.Key(dl::Key::Escape); }},
    {"P", [](LevelFlowTest& t) { t.Key(dl::Key::P); }},
    {"the pad's Start", [](LevelFlowTest& t) { t.Pad(dl::PadButton::Start); }},
};

TEST_F(LevelFlowTest, ThePauseKeysResumeFromThePausePanelAndLeaveNothingBehindToFreezeTheLevel) {
  StartLevel(2);                           // level 2's zombies never find a player who stays at the start
  Record().PauseButtonInstertial = false;  // no ad between the keys and the level here
  Confirm();
  for (const auto& k : kPauseKeys) {
    SCOPED_TRACE(k.what);
    k.press(*this);
    Seconds(1.0);
    ASSERT_TRUE(Up(&UIManager::PausePannel));
    EXPECT_EQ(E().timeScale(), 0.0f);
    k.press(*this);
    Frames(1);
    EXPECT_FALSE(Up(&UIManager::PausePannel)) << "the same key resumes";
    EXPECT_EQ(E().timeScale(), 1.0f);

    // A second press during the 0.25 s opening closes it too, and the opening's end, killed
    // with it, does not freeze the level afterwards.
    k.press(*this);
    Frames(5);
    k.press(*this);
    Seconds(1.0);
    EXPECT_FALSE(Up(&UIManager::PausePannel));
    EXPECT_EQ(E().timeScale(), 1.0f);

    // And the pause opens whole again.
    k.press(*this);
    Seconds(1.5);
    EXPECT_TRUE(Up(&UIManager::PausePannel));
    EXPECT_FLOAT_EQ(BoxScale(&UIManager::PausePannel), 1.0f);
    EXPECT_EQ(E().timeScale(), 0.0f);
    Tap("ResumeButton");
    Seconds(1.0);
    EXPECT_EQ(E().timeScale(), 1.0f);
  }

  // With the pause interstitial on, the key pauses behind one ad; once the player has closed it,
  // the key resumes and asks for no other.
  Record().PauseButtonInstertial = true;
  NewFullscreenAds();
  watched_ = 0;
  Key(dl::Key::Escape);
  Watch(1.0);
  EXPECT_EQ(watched_, 1u);
  ASSERT_TRUE(RunUntil([&] { return dl::ads::PressAdClose(E()); }, 30.0)) << "the ad's close button";
  Watch(3.0);
  ASSERT_TRUE(Up(&UIManager::PausePannel));
  Key(dl::Key::Escape);
  Watch(3.0);
  EXPECT_FALSE(Up(&UIManager::PausePannel));
  EXPECT_EQ(E().timeScale(), 1.0f);
  EXPECT_EQ(watched_, 1u) << "no further interstitial";
}

// The three results that open by themselves, each met by a pause asked for just before it opens.
TEST_F(LevelFlowTest, APauseAskedForJustBeforeAResultNeverLeavesTheResultPanelHalfOpen) {
  struct Case {
    const char* what;
    std::function<void(LevelFlowTest&)> arrange;  // the result opens about 0.1 s after it returns
    dl::Handle<dl::GameObject> UIManager::*panel;
  };
  const Case kCases[] = {
      {"the complete panel, a second after the last kill",
       [](LevelFlowTest& t) {
         t.Ui().DelayLevelComplete();
         t.Seconds(0.9);
       },
       &UIManager::LevelCompletePannel},
      {"the failed panel, two seconds after the player's death",
       [](LevelFlowTest& t) {
         t.Body().ApplyDamage(1000.0f);
         t.Seconds(1.9);
       },
       &UIManager::LevelFailedPannel},
      {"the failed panel at the time-out",
       [](LevelFlowTest& t) {
         ASSERT_TRUE(t.RunUntil([&] { return t.Timer().timeLeft == 0.0f; }, 10.0));
         t.Seconds(0.9);
       },
       &UIManager::LevelFailedPannel},
      {"the complete panel a shooter's kill opens at once",
       [](LevelFlowTest& t) {
         t.Key(dl::Key::Escape);
         t.Frames(5);
         t.Ui().OnLevelCompletePannelShow();
       },
       &UIManager::LevelCompletePannel},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartLevel(2);
    Record().PauseButtonInstertial = false;
    ExpireIn(5.0f);
    Confirm();
    c.arrange(*this);
    Key(dl::Key::Escape);
    Seconds(2.0);
    EXPECT_TRUE(Up(c.panel));
    EXPECT_FLOAT_EQ(BoxScale(c.panel), 1.0f) << "the result panel opens whole";
    EXPECT_FALSE(Up(&UIManager::PausePannel)) << "and nothing lies over it";
    EXPECT_TRUE(Panel(c.panel)->FindChild("RestartButton")) << "its buttons are there to press";
    Tap("RestartButton");
    Frames(3);
    EXPECT_TRUE(E().Find("ObjectiveOkButton")) << "restart works: the level starts again";
  }
}

// What stops the fight for the two tests below: the pause, or a win whose panel is on its way.
struct LevelStop {
  const char* what;
  std::function<void(LevelFlowTest&)> stop;
};
const LevelStop kLevelStops[] = {
    {"paused", [](LevelFlowTest& t) { t.Key(dl::Key::Escape); }},
    {"won: the complete road has started",
     [](LevelFlowTest& t) {
       t.Ui().DelayLevelComplete();
       t.Seconds(10.0);
       t.E().SetTimeScale(1.0f);  // as the panel's close would: the result still stands
     }},
};

// Starts a level, lets `attack` hurt the player, stops the level and plays 20 s more: the
// player takes no further harm, from the frame the level stopped. Returns false if the attack
// never hurt the player.
bool NoHarmAfterTheStop(LevelFlowTest& t, const LevelStop& s, int level, const std::function<void()>& attack,
                        const std::function<void()>& check) {
  t.StartLevel(level);
  t.Record().PauseButtonInstertial = false;
  t.Record().LevelCompleteInstertial = false;
  t.Confirm();
  dl::FpsPlayer& body = t.Body();
  attack();
  if (!t.RunUntil([&] { return body.hitPoints < 200.0f; }, 60.0)) return false;
  s.stop(t);
  // The pause panel's opening still runs on the game clock.
  t.Frames(1);
  EXPECT_FALSE(PlayerMayBeHurt(t.E()));
  const float hp = body.hitPoints;
  check();
  t.Seconds(20.0);
  EXPECT_EQ(body.hitPoints, hp);
  EXPECT_FALSE(body.dead());
  check();
  return true;
}

// Level 6's soldiers find a player who stays at the start and shoot every 2 s of real time.
TEST_F(LevelFlowTest, NoShotLandsWhileTheLevelStandsStillOrOnceItsResultIsOnItsWay) {
  for (const LevelStop& s : kLevelStops) {
    SCOPED_TRACE(s.what);
    EXPECT_TRUE(NoHarmAfterTheStop(
        *this, s, 6, [] {}, [] {}))
        << "the soldiers reach the player";
  }
}

// The kit's soldier (the gunman kind) strikes through its own attack, not the level's enemies'
// roads: it too holds its fire while the level stands still and once the result is on its way.
TEST_F(LevelFlowTest, NoSoldierOfTheKitHurtsAPlayerWhileTheLevelStandsStillOrOnceItsResultIsOnItsWay) {
  for (const LevelStop& s : kLevelStops) {
    SCOPED_TRACE(s.what);
    dl::GameObject* soldier = nullptr;
    std::optional<double> lastShot;
    auto attack = [&] {  // level 2's zombies never find a player who stays at the start
      dl::FpsPlayer& body = Body();
      const EnemySpawn spawn{"gunman", body.transform().position() + glm::vec3(0.0f, 0.0f, 8.0f), 180.0f,
                             "soldier 1"};
      soldier = BuildEnemy(E(), spawn, {dl::Handle<dl::GameObject>(body.gameObject()), {}});
      ASSERT_NE(soldier, nullptr);
      soldier->SetActive(true);
    };
    auto noShotSince = [&] {
      const double t = soldier->GetComponent<dl::NpcAttack>()->lastAttackTime();
      if (lastShot) {
        EXPECT_EQ(t, *lastShot) << "no shot fired";
      }
      lastShot = t;
    };
    EXPECT_TRUE(NoHarmAfterTheStop(*this, s, 2, attack, noShotSince)) << "the soldier shoots the player";
  }
}

// The player watches the video to its end; the prompt closes and play goes on.
void ContinueByVideo(LevelFlowTest& t) {
  t.Seconds(6.0);  // the level-fail interstitial plays out first
  t.Tap("ContinueButton");
  t.Seconds(1.0);
  t.Tap("WatchVideoButton");
  ASSERT_TRUE(t.RunUntil([&] { return !t.Up(&UIManager::WatchVideoPannel); }, 30.0));
  t.Frames(1);
}

TEST_F(LevelFlowTest, TheFirstResultOfAVisitStandsAndTheCompleteRoadRunsOnce) {
  // Level 2: three zombie kills win it. Two are counted already; the third falls here.
  struct Case {
    const char* what;
    float limit;
    double killAt;  // seconds after the objectives' OK
    bool won;
  };
  const Case kCases[] = {
      {"won a second before the time-out: its panel opens as the time runs out", 4.0f, 2.7, true},
      {"a kill in the last second, while the clock shows 00:00", 3.0f, 2.6, true},
      {"a kill whose count comes after the time-out", 3.0f, 3.1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartLevel(2);
    ExpireIn(c.limit);
    Record().LevelCompleted = 0;
    Confirm();
    EnemyHandler::instance->enemykiled = 2;
    const int coins = Record().Coins;
    Seconds(c.killAt - 0.3);
    KillAZombie();
    Seconds(4.0);
    EXPECT_EQ(Up(&UIManager::LevelCompletePannel), c.won);
    EXPECT_EQ(Up(&UIManager::LevelFailedPannel), !c.won);
    EXPECT_EQ(dl::Log::Contains("Level Failed"), !c.won);
    EXPECT_EQ(dl::Log::Contains("LEVEL COMPLETE"), c.won);
    EXPECT_EQ(Record().LevelCompleted, c.won ? 2 : 0);
    // The failed panel pays the kills counted when it opened; the late one is paid by the next panel.
    EXPECT_EQ(Record().Coins, coins + (c.won ? 150 : 100)) << "one panel pays, once";
    EXPECT_EQ(E().FindObjectOfType<dl::FpsPlayer>()->dead(), false);
    if (c.won) continue;
    // The target was met all the same: back in play after a continue, the level is won.
    ContinueByVideo(*this);
    Seconds(2.0);
    EXPECT_TRUE(Up(&UIManager::LevelCompletePannel));
    EXPECT_EQ(Record().LevelCompleted, 2);
    EXPECT_EQ(Record().Coins, coins + 150) << "and the kills are not paid again";
  }

  // Kills past the target are counted but ask for no second panel and no second interstitial.
  StartLevel(2);
  Record().LevelCompleteInstertial = true;
  Confirm();
  EnemyHandler::instance->enemykiled = 2;
  NewFullscreenAds();
  watched_ = 0;
  KillAZombie();
  Watch(0.6);
  KillAZombie();
  Watch(3.0);
  EXPECT_EQ(EnemyHandler::instance->enemykiled, 4);
  EXPECT_EQ(dl::Log::Count("LEVEL COMPLETE"), 1u);
  EXPECT_EQ(watched_, 1u) << "one level-complete interstitial";
}

TEST_F(LevelFlowTest, AContinueHidesTheFailedPanelsBannerAndPaysNoKillTwice) {
  StartLevel(2);
  Record().LevelFailPanelNativeAd = true;
  ExpireIn(3.0f);
  Confirm();
  const int coins = Record().Coins;
  KillAZombie();
  Seconds(0.5);
  KillAZombie();
  EXPECT_FALSE(LargeBannerOnScreen());
  ASSERT_TRUE(RunUntil([&] { return Up(&UIManager::LevelFailedPannel); }, 5.0));
  Seconds(1.0);
  EXPECT_EQ(Record().Coins, coins + 100) << "the failed panel pays the two kills";
  EXPECT_TRUE(RunUntil([&] { return LargeBannerOnScreen(); }, 5.0)) << "the failed panel's";
  ContinueByVideo(*this);
  EXPECT_FALSE(LargeBannerOnScreen()) << "play resumes without it over the mini-map";
  KillAZombie();  // the third: the level is won
  Seconds(3.0);
  ASSERT_TRUE(Up(&UIManager::LevelCompletePannel));
  EXPECT_EQ(Record().Coins, coins + 150) << "the complete panel pays the third kill only";
}

// In a window the rewarded video's end card stays up until the player closes it: the ten seconds
// the video bought start then, not behind the card.
TEST_F(LevelFlowTest, TheContinuesSecondsStartWhenThePlayerClosesTheVideo) {
  StartLevel(2);
  Record().LevelFailInstertial = false;
  for (dl::ads::AdSimSettings* sim :
       {&dl::ads::AdNetworkA::Get(E()).settings(), &dl::ads::AdNetworkB::Get(E()).settings()})
    sim->autoClose = false;
  ExpireIn(3.0f);
  Confirm();
  ASSERT_TRUE(RunUntil([&] { return Up(&UIManager::LevelFailedPannel); }, 5.0));
  Seconds(1.0);
  Tap("ContinueButton");
  Seconds(1.0);
  Tap("WatchVideoButton");
  ASSERT_TRUE(RunUntil([&] { return BoxScale(&UIManager::WatchVideoPannel) == 0.0f; }, 40.0))
      << "the video pays out and the prompt folds away";
  ASSERT_TRUE(Input().ModalOverlayUp()) << "its end card waits for the player";
  Seconds(15.0);
  EXPECT_EQ(dl::Log::Count("Level Failed"), 1u) << "the continue did not run out behind the card";
  ASSERT_TRUE(dl::ads::PressAdClose(E()));
  Seconds(1.0);
  EXPECT_FALSE(Up(&UIManager::LevelFailedPannel));
  EXPECT_FALSE(Up(&UIManager::WatchVideoPannel));
  EXPECT_EQ(E().timeScale(), 1.0f);
  EXPECT_LT(Timer().timeLeft, 10.0f) << "the clock runs once the level is seen again";
  EXPECT_GT(Timer().timeLeft, 8.0f);
}

TEST_F(LevelFlowTest, NoContinueIsOfferedOnceThePlayerHasDied) {
  StartLevel(2);
  ExpireIn(3.0f);
  Confirm();
  ASSERT_TRUE(RunUntil([&] { return Up(&UIManager::LevelFailedPannel); }, 5.0));
  Seconds(0.3);
  ASSERT_TRUE(E().Find("ContinueButton")) << "a timed-out player is offered a continue";
  // Every attacker and the damage operation itself hold off once the level has failed; a death
  // here could only come from a hit that skips the level's word, as one added later might.
  Body().hurtAllowed = nullptr;
  Body().ApplyDamage(1000.0f);
  Frames(2);
  EXPECT_FALSE(E().Find("ContinueButton"));
  Ui().onWaitchVideoPanelShow();
  Frames(2);
  EXPECT_FALSE(Up(&UIManager::WatchVideoPannel)) << "the video would buy nothing";
}

TEST_F(LevelFlowTest, TheObjectivesPanelKeepsTheViewCountsOnlyWhenSeenAndTakesEnterAndSpace) {
  StartLevel(2);
  auto& look = *Body().gameObject()->GetComponent<dl::PlayerLook>();
  const float yaw = look.yaw(), pitch = look.pitch();
  for (int i = 0; i < 30; ++i) {  // the mouse on its way to OK
    Input().OnMouseMove({640.0f + 10.0f * static_cast<float>(i), 400.0f + 5.0f * static_cast<float>(i)},
                        {10, 5});
    Frames(1);
  }
  Confirm();
  Seconds(0.5);
  EXPECT_EQ(look.yaw(), yaw) << "the level starts looking where the player spawned";
  EXPECT_EQ(look.pitch(), pitch);

  // The 10 s count stands still behind a full-screen ad and behind the pause panel.
  Record().PauseButtonInstertial = false;
  const auto okLabel = [&] {
    dl::GameObject* ok = E().Find("ObjectiveOkButton");
    return ok ? ok->GetComponentInChildren<dl::Text>()->text : std::string("(gone)");
  };
  StartLevel(2);
  Record().LevelFailInstertial = true;
  // As one shown over the level's start (asked for until the network has one loaded).
  ASSERT_TRUE(RunUntil(
      [&] {
        MonetizationManager::instance->ShowInterstitialMediationLevelFail();
        return Input().ModalOverlayUp();
      },
      5.0));
  const std::string before = okLabel();
  Seconds(4.0);
  EXPECT_EQ(okLabel(), before) << "behind the ad";
  ASSERT_TRUE(RunUntil([&] { return dl::ads::PressAdClose(E()); }, 30.0));
  Frames(2);
  Seconds(3.0);
  const std::string seen = okLabel();
  EXPECT_NE(seen, before) << "counting again once the ad has gone";
  Key(dl::Key::Escape);
  Seconds(10.0);
  Key(dl::Key::Escape);  // resume
  Frames(1);
  EXPECT_EQ(okLabel(), seen) << "behind the pause";
  Seconds(10.0);
  EXPECT_FALSE(Up(&UIManager::ObjectivePannel)) << "then it starts the level by itself";
  EXPECT_TRUE(Ui().TimerObject->activeSelf());

  for (const dl::Key k : {dl::Key::Return, dl::Key::Space}) {
    SCOPED_TRACE(k == dl::Key::Return ? "Enter" : "Space");
    StartLevel(2);
    Key(k);
    Seconds(0.3);
    EXPECT_FALSE(Up(&UIManager::ObjectivePannel)) << "OK has the keyboard focus";
    EXPECT_TRUE(Ui().TimerObject->activeSelf());
  }
}

TEST_F(LevelFlowTest, AZombieKilledInItsSwingLandsNoBlow) {
  StartLevel(1);  // the farmhand walks up the road to a player who stays put
  Confirm();
  dl::FpsPlayer& body = Body();
  ASSERT_TRUE(RunUntil([&] { return body.hitPoints < 200.0f; }, 90.0));
  const float hp = body.hitPoints;
  // Its swings land every 1.5 s; this one is under way when the zombie falls.
  Seconds(1.3);
  ASSERT_EQ(body.hitPoints, hp);
  KillAZombie();
  Seconds(1.0);
  EXPECT_EQ(body.hitPoints, hp);
}

// The HUD's kill label counts the level's target: zombies, except where the soldiers are it.
TEST_F(LevelFlowTest, TheKillLabelNeverGoesBackwards) {
  struct Case {
    int level;
    int zombies;  // killed first, then one soldier
    const char* label;
  };
  for (const Case c : {Case{7, 2, "2"}, Case{6, 0, "1"}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    StartLevel(c.level);
    Confirm();
    const auto& group = GamePlayHandler::SharedInstance->EnemyMode2;
    for (int z = 0; z < c.zombies; ++z)
      for (const auto& enemy : group)
        if (auto* brain = enemy ? enemy->GetComponent<EnemyScript>() : nullptr;
            brain && enemy->activeSelf() && brain->EnemyAlive) {
          enemy->GetComponent<CharacterDamage>()->hitPoints = 0.0f;
          Seconds(0.5);
          break;
        }
    for (const auto& enemy : group)
      if (auto* soldier = enemy ? enemy->GetComponent<AiScript>() : nullptr; soldier && enemy->activeSelf()) {
        for (int hit = 0; hit < 4; ++hit) soldier->EnemyDamage();
        break;
      }
    Seconds(2.5);
    EXPECT_EQ(E().Find("KillCount")->GetComponent<dl::Text>()->text, c.label);
  }
}

TEST_F(LevelFlowTest, TheResultPanelsSayWhyTheKillsTheCoinsPaidAndTheTimeLeft) {
  struct Case {
    const char* what;
    std::function<void(LevelFlowTest&)> end;
    const char* label;
    std::string line;  // "TIME LEFT" is added on a win
  };
  const Case kCases[] = {
      {"time up after one kill",
       [](LevelFlowTest& t) {
         t.ExpireIn(3.0f);
         t.Confirm();
         t.KillAZombie();
       },
       "LevelFailedDetails", "TIME UP   KILLS 1   +50"},
      {"killed",
       [](LevelFlowTest& t) {
         t.Confirm();
         t.Body().ApplyDamage(1000.0f);
       },
       "LevelFailedDetails", "KILLED   KILLS 0   +0"},
      {"won with the third kill",
       [](LevelFlowTest& t) {
         t.Confirm();
         EnemyHandler::instance->enemykiled = 2;
         t.KillAZombie();
       },
       "LevelCompleteDetails", "KILLS 3   +150"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartLevel(2);
    c.end(*this);
    Seconds(4.0);
    dl::GameObject* details = E().Find(c.label);
    ASSERT_TRUE(details) << "on screen";
    std::string line = c.line;
    if (std::string(c.label) == "LevelCompleteDetails")
      line += "   TIME LEFT " + TimerScript::Format(Timer().timeLeft);
    EXPECT_EQ(details->GetComponent<dl::Text>()->text, line);
  }
}

}  // namespace

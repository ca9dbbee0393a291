// The level scene as the game builds it from the test levels (tests/scenes/content), started the way `--level
// N` starts it and ticked on the fixed clock: waking the level's enemies, the timer and its continue, the
// health bar, progress, coins, next level and the pause's back key.
#include <gtest/gtest.h>

#include <string>

#include "ads/MonetizationManager.h"
#include "combat/EnemyHandler.h"
#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "level/DisableIntro.h"
#include "level/GamePlayHandler.h"
#include "level/TimerScript.h"
#include "level/UIManager.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/PlayerLook.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerCapture.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameWeapons.h"
#include "support/LevelScene.h"

namespace {

// Each level starts in an engine of its own, as each run of the program does.
class GameplaySceneTest : public dltest::LevelSceneTest {
 protected:
  // Launches the program's first scene with `--level n` and waits for the level to stand.
  // `saved`, when given, is the progress the stored preferences hold at launch (and 7 the weapon
  // the weapon screen last stored on its own key); without it the launch is a first one.
  void StartLevel(int n, const std::string& saved = "") {
    LaunchLevel(n, [&saved] {
      if (saved.empty()) return;
      dl::Prefs::Get().SetString("GameData", saved);
      dl::Prefs::Get().SetInt("WeaponSelected", 7);
    });
  }
  // The simulated interstitials close by themselves here (as a player who closes each one when it
  // offers closing); the level stands still behind them meanwhile.
  void AdsPlayOut() {
    ASSERT_TRUE(RunUntil([&] { return !dl::ads::QueryAdScreen(E()).covered(); }, 20.0)) << "an ad stays up";
  }
  TimerScript& Timer() { return *Ui().TimerObject->GetComponent<TimerScript>(); }
  std::string TimerLabel() { return Timer().text->text; }
  GameData& Record() { return *GameDataAsset::Shared(); }
};

// Two groups of enemies exist and a level draws on one of them. Level 7 wakes four of EnemyMode2
// and level 5 wakes six of EnemyMode1; the test checks the count, that they are the first ones by
// index, and that the other group sleeps on.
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
    // Enemies are woken in list order: with four woken, indices 0 to 3 are active and any from 4
    // on stay asleep.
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
  AdsPlayOut();  // the level-fail interstitial
  EXPECT_GT(E().timeScale(), 0.0f) << "game time stops only a second after the expiry";
  Seconds(1.0);
  EXPECT_EQ(E().timeScale(), 0.0f);
  EXPECT_TRUE(E().Find("ContinueButton")) << "a timed-out player is offered a continue";

  Tap("ContinueButton");
  Seconds(1.0);  // real time: the prompt's box and buttons pop up while the level stands still
  ASSERT_TRUE(Panel(&UIManager::WatchVideoPannel)->activeSelf());
  Tap("WatchVideoButton");
  // The simulated video plays to its end and pays out through the ad manager's routing; then
  // the prompt closes in three steps of 0.25 s on real time.
  ASSERT_TRUE(RunUntil([&] { return !Panel(&UIManager::WatchVideoPannel)->activeSelf(); }, 30.0));
  Frames(1);
  EXPECT_FALSE(Panel(&UIManager::LevelFailedPannel)->activeSelf()) << "the player goes back to the level";
  EXPECT_EQ(E().timeScale(), 1.0f);
  EXPECT_EQ(Timer().timeLeft, 9.0f) << "restarted at 10 and ticking again";
  EXPECT_EQ(TimerLabel(), "00:09");

  // A pause straight after the continue holds: nothing left over from the failed panel restarts
  // the clock behind it.
  E().GetSystem<dl::InputSystem>().PressBack();
  Frames(1);
  AdsPlayOut();  // the pause interstitial
  Seconds(1.0);
  EXPECT_EQ(E().timeScale(), 0.0f);
  Tap("ResumeButton");

  dl::Log::Clear();
  ASSERT_TRUE(RunUntil([] { return dl::Log::Contains("Level Failed"); }, 12.0));
  Seconds(2.0);
  EXPECT_EQ(E().timeScale(), 1.0f) << "a later expiry leaves game time running";
  EXPECT_FLOAT_EQ(Panel(&UIManager::LevelFailedPannel)->GetChild(0)->transform().localScale.x, 1.0f)
      << "the failed panel opens again in full";
}

TEST_F(GameplaySceneTest, ThePlayerHoldsTheRecordsWeaponWhenItIsOwned) {
  struct Case {
    const char* saved;
    int holds;
  };
  for (const Case c :
       {Case{R"({"WeaponSelected":3,"CheckUnlockWeapon":[true,false,false,true,false]})", 3},
        Case{R"({"WeaponSelected":2,"CheckUnlockWeapon":[true,false,false,false,false]})", 0}}) {
    SCOPED_TRACE(c.saved);
    StartLevel(4, c.saved);
    Confirm();
    EXPECT_EQ(E().FindObjectOfType<dl::FpsPlayer>()->weapons->currentIndex(), c.holds);
    EXPECT_TRUE(dl::Log::Contains("WeaponSelected 7")) << "the stored key is read and only logged";
  }
}

// A weapon added to the data is in the player's hands with its own figure, sound and stats.
TEST_F(GameplaySceneTest, AWeaponAddedToTheDataIsCarriedWithItsFigureSoundAndStats) {
  WeaponCatalog weapons = SharedWeapons();
  WeaponEntry pistol = weapons.weapons[0];
  pistol.name = "deagle";
  pistol.model = "pistol";
  pistol.sound = "GunFireM4";
  pistol.damage = 61.0f;
  pistol.magazine = 7;
  pistol.price = 800;
  weapons.weapons.push_back(pistol);
  UseGameWeapons(weapons);
  struct Restore {
    ~Restore() { ForgetGameWeapons(); }
  } restore;
  StartLevel(4, R"({"WeaponSelected":5,"CheckUnlockWeapon":[true,false,false,false,false,true]})");
  Confirm();
  dl::WeaponHolder& holder = *E().FindObjectOfType<dl::FpsPlayer>()->weapons;
  ASSERT_EQ(holder.weaponCount(), 6);
  EXPECT_EQ(holder.currentIndex(), 5);
  const dl::Weapon* w = holder.currentWeapon();
  EXPECT_EQ(w->data.damage, 61.0f);
  EXPECT_EQ(w->ammo, 7);
  EXPECT_NE(w->gameObject()->FindChild("Pistol"), nullptr) << "drawn as its model";
  ASSERT_TRUE(w->fireSound);
  EXPECT_EQ(w->fireSound->name, "GunFireM4");
}

TEST_F(GameplaySceneTest, TheIntroHookSetsTheLevelUpLikeTheSkip) {
  StartLevel(7);
  UIManager& ui = *UIManager::Instance;
  dl::GameObject* intro = E().CreateObject("Intro");
  // Everything the hook should switch on is switched off first, so the checks at the end can pass
  // only through the hook's work.
  ui.hud->SetActive(false);
  ui.cf->SetActive(false);
  ui.ObjectivePannel->SetActive(false);
  dl::FpsInput& controls = *ui.fpsMain->GetComponent<dl::FpsInput>();
  controls.SetEnabled(false);
  dl::GameObject* hook = E().CreateObject("IntroEnd");
  // The hook object stays inactive while the component is added and its fields are filled in.
  // Activating it afterwards is what sets it off, with all its references in place.
  hook->SetActive(false);
  auto* d = hook->AddComponent<DisableIntro>();
  d->intro = intro;
  d->hud = ui.hud;
  d->cf = ui.cf;
  d->fpsMain = ui.fpsMain;
  hook->SetActive(true);
  EXPECT_FALSE(intro->activeSelf());
  EXPECT_TRUE(ui.hud->activeSelf());
  EXPECT_TRUE(ui.cf->activeSelf());
  EXPECT_TRUE(controls.enabled());
  // Confirm is never called in this test, so these four enemies were woken by the hook and not by
  // the objectives' OK.
  EXPECT_EQ(GamePlayHandler::SharedInstance->EnemyActivated, 4);
  EXPECT_TRUE(GamePlayHandler::SharedInstance->EnemyMode2[3]->activeSelf()) << "the enemies wake at once";
  EXPECT_TRUE(ui.ObjectivePannel->activeSelf()) << "and the objectives show";
}

TEST_F(GameplaySceneTest, RefusingTheVideoGoesBackToTheFailedPanelAndADeathOffersNoContinue) {
  StartLevel(2);
  GamePlayHandler::SharedInstance->GameLevel[1].LevelTime = 20.0f;
  Confirm();
  ASSERT_TRUE(RunUntil([] { return dl::Log::Contains("Level Failed"); }, 30.0));
  AdsPlayOut();
  Seconds(1.5);
  Tap("ContinueButton");
  Seconds(1.0);
  Tap("NoThanksButton");
  dl::Log::Clear();
  Seconds(1.0);  // three closing steps of 0.25 s, then the failed panel opens again
  EXPECT_FALSE(Panel(&UIManager::WatchVideoPannel)->activeSelf());
  EXPECT_TRUE(Panel(&UIManager::LevelFailedPannel)->activeSelf());
  EXPECT_TRUE(dl::Log::Contains("Level Failed"));
  EXPECT_EQ(E().timeScale(), 1.0f) << "refused: the failed panel again with game time running";
  EXPECT_TRUE(E().Find("ContinueButton")) << "the player may still change their mind";

  StartLevel(1);  // the farmhand kills a player who stays put
  Confirm();
  dl::FpsPlayer& body = *E().FindObjectOfType<dl::FpsPlayer>();
  ASSERT_TRUE(RunUntil([] { return dl::Log::Contains("Level Failed"); }, 90.0));
  EXPECT_TRUE(body.dead());
  EXPECT_TRUE(Panel(&UIManager::LevelFailedPannel)->activeSelf());
  EXPECT_FALSE(E().Find("ContinueButton")) << "no continue after a death";
  AdsPlayOut();
  Seconds(1.5);
  EXPECT_EQ(E().timeScale(), 0.0f) << "the death sequence stops game time";
}

TEST_F(GameplaySceneTest, TheHealthBarReadsTheHitPointsBeforeTheFirstZombieHit) {
  StartLevel(1);  // the farmhand walks up the road to the player
  Confirm();
  dl::FpsPlayer& body = *E().FindObjectOfType<dl::FpsPlayer>();
  ASSERT_EQ(body.hitPoints, 200.0f);
  // Stops at the first tick with hit points missing, so exactly one hit is measured: 200 falls to
  // 190, and 190 / 200 fills the bar to 0.95.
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
      EXPECT_NE(dl::Prefs::Get()
                    .GetString("GameData")
                    .find("\"LevelCompleted\":" + std::to_string(c.completedAfter)),
                std::string::npos)
          << "saved";
    }
    EXPECT_EQ(E().Find("NextLevelButton") != nullptr, c.nextShown);
    EXPECT_TRUE(dl::Log::Contains("LEVEL COMPLETE"));
    EXPECT_EQ(E().timeScale(), 0.0f) << "the panel's cascade freezes the level";
  }
}

// `--level N` keeps the level screen's lock: a level past the last completed one + 1 plays as
// its video opens it, and completing it records nothing and offers no next level.
TEST_F(GameplaySceneTest, StartingInALevelTheRecordHasNotOpenedRecordsNothing) {
  struct Case {
    int level;
    const char* saved;  // empty: a first launch
    bool locked;
    int completedAfter;
  };
  for (const Case c :
       {Case{1, "", false, 1}, Case{2, "", true, 0}, Case{9, "", true, 0},
        Case{5, R"({"LevelCompleted":4})", false, 5}, Case{6, R"({"LevelCompleted":4})", true, 4},
        Case{10, R"({"LevelCompleted":9})", false, 10}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " from " + (*c.saved ? c.saved : "a first launch"));
    StartLevel(c.level, c.saved);
    EXPECT_EQ(GameManager::Instance->SelectedLevel, c.level);
    EXPECT_EQ(GameManager::Instance->forLevelWatchVideo, c.locked);
    EXPECT_EQ(dl::Log::Contains("plays as through its video, recording nothing"), c.locked);
    Confirm();
    UIManager::Instance->OnLevelCompletePannelShow();
    Seconds(2.0);
    EXPECT_EQ(Record().LevelCompleted, c.completedAfter);
    EXPECT_EQ(dl::Prefs::Get().HasKey("LevelReached"), !c.locked);
    EXPECT_EQ(E().Find("NextLevelButton") != nullptr, !c.locked && c.level < 10);
  }
}

TEST_F(GameplaySceneTest, EachKillIsPaidOncePerVisit) {
  StartLevel(3);
  Confirm();
  const int before = Record().Coins;
  EnemyHandler::instance->enemykiled = 3;
  UIManager::Instance->OnLevelFailedPannelShow();
  Seconds(1.0);
  UIManager::Instance->OnLevelFailedPannelShow();
  Seconds(1.0);
  EXPECT_EQ(Record().Coins, before + 150) << "reopening the same panel pays nothing more";

  Tap("RestartButton");
  Frames(3);
  ASSERT_EQ(GameManager::Instance->SelectedLevel, 3);
  EXPECT_EQ(EnemyHandler::instance->enemykiled, 0) << "a restart is a new visit with new counters";
  EnemyHandler::instance->enemykiled = 1;
  UIManager::Instance->OnLevelFailedPannelShow();
  Seconds(1.0);
  EXPECT_EQ(Record().Coins, before + 200);
}

TEST_F(GameplaySceneTest, NextLevelGoesOnToTenAndStopsThere) {
  // From 9 the next level is 10; from 10 it stays 10 and the same level starts over.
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

TEST_F(GameplaySceneTest, TheBackKeyWhilePausedResumes) {
  StartLevel(6);
  Record().PauseButtonInstertial = false;  // the keys go to the level, not to an ad
  Confirm();
  auto& input = E().GetSystem<dl::InputSystem>();
  input.PressBack();
  Seconds(1.0);
  dl::GameObject* pause = Panel(&UIManager::PausePannel);
  ASSERT_TRUE(pause->activeSelf());
  EXPECT_EQ(E().timeScale(), 0.0f);
  EXPECT_FALSE(dl::PointerCaptured(E())) << "the mouse is free on the pause panel";

  input.PressBack();
  Frames(2);
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_EQ(E().timeScale(), 1.0f);
  Seconds(1.0);
  EXPECT_EQ(E().timeScale(), 1.0f) << "nothing left of the pause freezes the level";
  EXPECT_EQ(pause->GetChild(0)->transform().localScale.x, 0.0f) << "closed, at rest for its next opening";
  AdsPlayOut();

  // Over a result panel the back key does nothing: a resume there would restart the clock.
  UIManager::Instance->OnLevelCompletePannelShow();
  Seconds(0.5);
  AdsPlayOut();
  Seconds(2.0);
  input.PressBack();
  Seconds(1.0);
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_EQ(E().timeScale(), 0.0f);
}

TEST_F(GameplaySceneTest, AClickOnTheObjectivesOkStartsTheLevelWithoutAShot) {
  StartLevel(2);
  auto& input = E().GetSystem<dl::InputSystem>();
  const auto corners = E().GetSystem<dl::UiSystem>().ScreenCorners(*E().Find("ObjectiveOkButton"));
  // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the button.
  const glm::vec2 middle = (corners[0] + corners[2]) * 0.5f;
  // Real mouse events are used here instead of Tap, since the same left button also fires the
  // weapon. The press is held for two frames before its release, and the half second after it
  // outlasts the panel's closing.
  input.OnMouseButton(dl::MouseButton::Left, true, middle);
  Frames(2);
  input.OnMouseButton(dl::MouseButton::Left, false, middle);
  Seconds(0.5);
  EXPECT_FALSE(Panel(&UIManager::ObjectivePannel)->activeSelf()) << "the click pressed OK";
  EXPECT_EQ(E().FindObjectOfType<dl::FpsPlayer>()->currentWeapon()->shotsFired(), 0) << "and fired nothing";
}

TEST_F(GameplaySceneTest, TheKeyboardWalksRunsAndReloads) {
  StartLevel(2);
  Confirm();
  auto& input = E().GetSystem<dl::InputSystem>();
  dl::FpsPlayer& body = *E().FindObjectOfType<dl::FpsPlayer>();
  // Holds the keys for exactly one second, so the distance covered can be compared directly with a
  // speed per second. The extra frame after the release lets the keys come up before the next
  // measurement.
  auto walked = [&](std::initializer_list<dl::Key> keys) {
    const glm::vec3 from = body.transform().position();
    for (dl::Key k : keys) input.OnKey(k, true);
    Seconds(1.0);
    for (dl::Key k : keys) input.OnKey(k, false);
    Frames(1);
    return glm::distance(body.transform().position(), from);
  };
  EXPECT_NEAR(walked({dl::Key::W}), body.walkSpeed, 0.3f);
  EXPECT_NEAR(walked({dl::Key::Up, dl::Key::LeftShift}), body.runSpeed, 0.3f) << "Shift runs";

  dl::Weapon& gun = *body.currentWeapon();
  input.OnMouseButton(dl::MouseButton::Left, true, {640, 360});
  Seconds(0.5);
  input.OnMouseButton(dl::MouseButton::Left, false, {640, 360});
  Frames(1);
  ASSERT_LT(gun.ammo, gun.data.magazineSize) << "the left button fires";
  input.OnKey(dl::Key::R, true);
  Frames(1);
  input.OnKey(dl::Key::R, false);
  EXPECT_TRUE(gun.reloading()) << "R reloads";
  // A tenth of a second over the reload time makes sure the reload has finished before the
  // magazine is counted.
  Seconds(gun.data.reloadTime + 0.1);
  EXPECT_EQ(gun.ammo, gun.data.magazineSize);
}

TEST_F(GameplaySceneTest, TouchShowsOnScreenControlsThatWalkTurnAndFire) {
  StartLevel(2);
  Confirm();
  auto& input = E().GetSystem<dl::InputSystem>();
  dl::FpsPlayer& body = *E().FindObjectOfType<dl::FpsPlayer>();
  const dl::Weapon& gun = *body.currentWeapon();
  EXPECT_FALSE(E().Find("MoveStick")) << "hidden until a touch is seen";
  // This first touch, at the top middle, is away from the stick and the fire button; it serves
  // only to make the controls appear.
  input.OnTouch(1, dl::TouchPhase::Began, {640, 60});
  Frames(2);
  input.OnTouch(1, dl::TouchPhase::Ended, {640, 60});
  Frames(2);
  ASSERT_TRUE(E().Find("MoveStick"));
  const long long shotsBefore = gun.shotsFired();

  // The stick (bottom left, 200 wide, its middle at 160, 470 in a 1280 x 720 window): push up.
  const glm::vec3 from = body.transform().position();
  const glm::vec3 ahead = body.transform().forward();
  // Window y grows downwards, so going from 470 to 380 pushes the stick up by 90 pixels, within
  // its half width of 100.
  input.OnTouch(2, dl::TouchPhase::Began, {160, 470});
  input.OnTouch(2, dl::TouchPhase::Moved, {160, 380});
  Seconds(1.0);
  EXPECT_GT(glm::dot(body.transform().position() - from, ahead), 2.5f) << "walked forward";
  EXPECT_EQ(gun.shotsFired(), shotsBefore) << "a finger on the stick is not a shot";
  input.OnTouch(2, dl::TouchPhase::Ended, {160, 380});

  // The look area (right half): drag to the right turns right.
  const float yaw = body.gameObject()->GetComponent<dl::PlayerLook>()->yaw();
  input.OnTouch(3, dl::TouchPhase::Began, {900, 250});
  // A frame between touching down and moving lets the look area take the starting point before the
  // 100 pixel drag arrives.
  Frames(1);
  input.OnTouch(3, dl::TouchPhase::Moved, {1000, 250});
  Frames(2);
  EXPECT_GT(body.gameObject()->GetComponent<dl::PlayerLook>()->yaw(), yaw + 1.0f);
  input.OnTouch(3, dl::TouchPhase::Ended, {1000, 250});

  // The fire button (bottom right) holds the trigger.
  input.OnTouch(4, dl::TouchPhase::Began, {1145, 495});
  Seconds(0.5);
  input.OnTouch(4, dl::TouchPhase::Ended, {1145, 495});
  Frames(1);
  // More than one shot above the earlier count means at least two in half a second, which a single
  // shot per press could not give.
  EXPECT_GT(gun.shotsFired(), shotsBefore + 1) << "the automatic rifle fires while the button is held";
}

}  // namespace

// The mini-map's camera draws inside the HUD's frame whatever the window's shape: the frame is
// laid out in canvas units, the camera's viewport in fractions of the window.
TEST_F(GameplaySceneTest, TheMiniMapDrawsInsideItsFrameAtEveryWindowShape) {
  StartLevel(1);
  const dl::GameObject* frame = E().Find("MiniMapFrame");
  const dl::GameObject* view = E().Find("MiniMapCamera");
  ASSERT_TRUE(frame && view);
  for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(600, 700), glm::vec2(900, 500),
                                 glm::vec2(2560, 1080), glm::vec2(1920, 1080)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    E().GetSystem<dl::UiSystem>().SetScreenSize(screen);
    Frames(1);
    const dl::UiRect edge = E().GetSystem<dl::UiSystem>().ScreenBounds(*frame);  // y down
    const glm::vec4 vp = view->GetComponent<dl::Camera>()->viewport;             // y up
    const dl::UiRect drawn{{vp.x * screen.x, (1.0f - vp.y - vp.w) * screen.y},
                           {(vp.x + vp.z) * screen.x, (1.0f - vp.y) * screen.y}};
    const float inset = edge.size().x * 4.0f / 212.0f;  // the frame's edge lines
    EXPECT_NEAR(drawn.min.x, edge.min.x + inset, 1.0f);
    EXPECT_NEAR(drawn.min.y, edge.min.y + inset, 1.0f);
    EXPECT_NEAR(drawn.max.x, edge.max.x - inset, 1.0f);
    EXPECT_NEAR(drawn.max.y, edge.max.y - inset, 1.0f);
  }
}

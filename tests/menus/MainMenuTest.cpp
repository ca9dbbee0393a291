// The main menu's start, its buttons and its toggles, pressed through the UI by name.
#include <gtest/gtest.h>

#include "MainMenuRig.h"
#include "core/SceneNames.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

namespace menutest {
namespace {

TEST_F(MainMenuTest, StartResetsTheClockAndAudioPauseAndStartsMusicBannerAndPulses) {
  engine.SetTimeScale(0.0f);  // as a frozen level leaves it
  Audio().SetPaused(true);
  OpenMenu();
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_FALSE(Audio().paused());
  EXPECT_EQ(Audio().currentMusic(), menuMusic);
  EXPECT_TRUE(dl::Tween::IsTweening(Obj("PlayButton")));
  EXPECT_TRUE(dl::Tween::IsTweening(Obj("Logo")));
  ASSERT_TRUE(Ads().AdmobV->bannerAd);
  EXPECT_TRUE(Ads().AdmobV->bannerAd->visible());
  // The pulses are endless yoyos between full size and 0.95.
  float lowest = 1.0f;
  // Two seconds of frames are sampled. No frame may fall below 0.95, and the lowest one must come
  // close to it, so both a pulse that goes too far and one that hardly moves would fail.
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    lowest = std::min(lowest, Scale("PlayButton"));
    EXPECT_GE(Scale("PlayButton"), 0.95f - 1e-4f);
  }
  EXPECT_NEAR(lowest, 0.95f, 0.01f);
  EXPECT_TRUE(dl::Tween::IsTweening(Obj("PlayButton")));
}

// Coming from a level, the start uses up FromGamePlay, sets the flag for the weapon screen and
// clears the one for level selection. Coming from the loading screen it leaves both of those flags
// as they were.
TEST_F(MainMenuTest, ReturningFromALevelAsksForItsInterstitialAndLeadsPlayToTheWeaponScreen) {
  struct Case {
    bool fromGamePlay;
    bool interstitial;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.fromGamePlay ? "from a level" : "from the loading screen");
    Flow().FromGamePlay = c.fromGamePlay;
    Flow().CheckGunSelectiontoLevel = true;  // left over by a Home button, say
    Flow().CheckMainMenutoGunSelection = false;
    // This is neither case's expected value, so a change to GamePlayToMainMenu must come from the
    // menu's start.
    Ads().AdPlacement = WhichAdPlacementCall::MainMenuToLevel;
    OpenMenu();
    EXPECT_FALSE(Flow().FromGamePlay);
    EXPECT_EQ(Ads().AdPlacement == WhichAdPlacementCall::GamePlayToMainMenu, c.interstitial);
    EXPECT_EQ(Flow().CheckMainMenutoGunSelection, c.fromGamePlay);
    EXPECT_EQ(Flow().CheckGunSelectiontoLevel, !c.fromGamePlay);
  }
}

TEST_F(MainMenuTest, PlayGoesThroughTheLoadingScreenWithItsOwnClick) {
  OpenMenu();
  Press("PlayButton");
  // The scene change takes effect at the end of a frame, so the active scene is read only after
  // one has passed.
  Frames(1);
  EXPECT_EQ(engine.activeScene(), scenes::kLoading);
  const auto& played = Audio().effectsPlayed();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back(), "PlayButtonClick");
  EXPECT_EQ(Clicks(), 0);
}

// One sound flag drives both toggles; each toggle keeps its own state for the scene's life.
TEST_F(MainMenuTest, TogglesFollowTheSoundFlagAndFlipTheirOwnState) {
  // One press of a toggle and what must hold right after it. The log text is matched exactly as
  // written, with no space before True or False.
  struct Step {
    const char* button;  // the one of the pair that is showing
    bool soundAfter;
    const char* log;
    const char* showingAfter;
  };
  struct Case {
    bool soundAtStart;
    const char* onButton;
    const char* offButton;
    Step presses[2];
  };
  const Case kCases[] = {
      {true,
       "MusicButton",
       "MusicButtonDisable",
       {{"MusicButton", false, "Music StatusFalse", "MusicButtonDisable"},
        {"MusicButtonDisable", true, "Music StatusTrue", "MusicButton"}}},
      // Switched off earlier: both toggles look off while their state is still on, so the first
      // press switches off again and keeps the off look; the second turns sound on.
      {false,
       "MusicButton",
       "MusicButtonDisable",
       {{"MusicButtonDisable", false, "Music StatusFalse", "MusicButtonDisable"},
        {"MusicButtonDisable", true, "Music StatusTrue", "MusicButton"}}},
      {false,
       "EffectsButton",
       "EffectButtonDisable",
       {{"EffectButtonDisable", false, "Effects StatusFalse", "EffectButtonDisable"},
        {"EffectButtonDisable", true, "Effects StatusTrue", "EffectsButton"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.onButton) + (c.soundAtStart ? " sound on" : " sound off"));
    Audio().SetMusicEnabled(c.soundAtStart);
    // Opening the menu again for each case builds new toggles, so the presses of one case do not
    // leak into the next.
    OpenMenu();
    // Both toggles start with their own state on, whatever the sound flag says; only their look
    // follows the flag.
    EXPECT_TRUE(Menu().musicStatus && Menu().effectStatus);
    for (const char* name : {"MusicButton", "EffectsButton"})
      EXPECT_EQ(ActiveSelf(name), c.soundAtStart) << name;
    for (const char* name : {"MusicButtonDisable", "EffectButtonDisable"})
      EXPECT_EQ(ActiveSelf(name), !c.soundAtStart) << name;
    Menu().SettingBtn();  // open the panel as its button does
    Seconds(2.0);         // and let its cascade grow the rows, so their buttons can be pressed
    // Counted after the panel has opened, so the opening's own clicks stay out of the comparison
    // at the end.
    const int clicks = Clicks();
    for (const auto& p : c.presses) {
      // Emptied before each press, so that a message from an earlier step cannot satisfy the
      // check.
      dl::Log::Clear();
      Press(p.button);
      EXPECT_EQ(Audio().IsSoundEnabled(), p.soundAfter) << p.log;
      EXPECT_TRUE(dl::Log::Contains(p.log)) << p.log;
      EXPECT_TRUE(ActiveSelf(p.showingAfter));
      // Exactly one button of the pair may show, so the expected state of the other follows from
      // this one.
      const bool onShowing = std::string(p.showingAfter) == c.onButton;
      EXPECT_EQ(ActiveSelf(c.onButton), onShowing);
      EXPECT_EQ(ActiveSelf(c.offButton), !onShowing);
    }
    EXPECT_EQ(Clicks(), clicks) << "toggles make no click";
  }
}

// Launched with sound off, the menu's tune waits; switching music on in the settings plays it.
TEST_F(MainMenuTest, MusicSwitchedOnInTheSettingsPlaysTheMenusTune) {
  Audio().SetMusicEnabled(false);
  // Any tune already playing is stopped, so silence after OpenMenu shows that the menu itself did
  // not start one.
  Audio().StopMusic();
  OpenMenu();
  EXPECT_FALSE(Audio().IsMusicPlaying());
  Menu().SettingBtn();
  Seconds(2.0);
  // The first press only brings the toggle in line with the stored flag (see the toggle table).
  Press("MusicButtonDisable");
  Press("MusicButtonDisable");
  ASSERT_TRUE(Audio().IsSoundEnabled());
  EXPECT_TRUE(Audio().IsMusicPlaying());
  EXPECT_EQ(Audio().currentMusic(), menuMusic);
}

TEST_F(MainMenuTest, SettingsOpenAtOnceOrWithTheEntryTweenAndTheCascade) {
  OpenMenu();
  // The plain opener: no tween, no cascade, the rest of the menu and the logo hidden.
  Menu().SettingsButtonClick();
  EXPECT_TRUE(Active("SettingPanel"));
  EXPECT_FALSE(Active("MainMenuPannel"));
  EXPECT_FALSE(Active("Logo"));
  // Longer than the whole cascade would take, so a row still at zero means that this opener
  // started none.
  Seconds(2.5);
  EXPECT_EQ(Scale("MusicToggle"), 0.0f);
  Menu().Cross();
  EXPECT_TRUE(Active("MainMenuPannel") && Active("Logo"));
  EXPECT_FALSE(Active("SettingPanel"));

  // The settings button: menu stays, 1 s entry, then music, sound, info and back 0.25 s apart.
  const int before = Clicks();
  Press("SettingsButton");
  EXPECT_EQ(Clicks(), before + 1);
  EXPECT_TRUE(Active("MainMenuPannel") && Active("Logo") && Active("SettingPanel"));
  EXPECT_TRUE(BigBannerShowing());
  struct Moment {
    double at;
    float content, music, back;
    int clicks;
  };
  // A scale of -1 means not checked, because it is still moving. The entry ends at 1 s with the
  // second click. The four rows then start at 1.0, 1.25, 1.5 and 1.75 s and each grows for 0.25 s,
  // so back is still at zero at 1.74 and full by 2.05.
  const Moment kMoments[] = {{0.5, -1, 0, 0, 1}, {1.02, 1, -1, 0, 2}, {1.74, 1, 1, 0, 2}, {2.05, 1, 1, 1, 2}};
  double t = 0;
  for (const auto& m : kMoments) {
    // The moments count from the press, so only the difference is waited: 0.5, 0.52, 0.72 and 0.31
    // s.
    Seconds(m.at - t);
    t = m.at;
    SCOPED_TRACE(m.at);
    if (m.content >= 0) {
      EXPECT_NEAR(Scale("SettingsContent"), m.content, 1e-4);
    }
    if (m.music >= 0) {
      EXPECT_NEAR(Scale("MusicToggle"), m.music, 1e-4);
    }
    EXPECT_NEAR(Scale("CloseSettingsButton"), m.back, 1e-4);
    EXPECT_EQ(Clicks(), before + m.clicks);
  }
}

TEST_F(MainMenuTest, SettingsCloseLeavesBackAtFullSizeAndTheNextOpeningGrowsTheRest) {
  OpenMenu();
  Press("SettingsButton");
  Seconds(2.1);
  Press("CloseSettingsButton");
  EXPECT_FALSE(Active("SettingPanel")) << "hidden at once";
  EXPECT_FALSE(BigBannerShowing());
  EXPECT_TRUE(Active("MainMenuPannel"));
  Seconds(0.12);
  for (const char* e : {"MusicToggle", "SoundToggle", "SettingsInfoButton"}) EXPECT_EQ(Scale(e), 0.0f) << e;
  EXPECT_EQ(Scale("CloseSettingsButton"), 1.0f);

  Press("SettingsButton");
  // 1.8 s covers the entry and three rows, which are full at 1.75 s. Had back been reset as well,
  // it would grow until 2.0 s and still be small here, so finding it full shows that it kept its
  // size.
  Seconds(1.0 + 0.25 * 3 + 0.05);
  for (const char* e : {"MusicToggle", "SoundToggle", "SettingsInfoButton", "CloseSettingsButton"})
    EXPECT_NEAR(Scale(e), 1.0f, 1e-4) << e;
}

TEST_F(MainMenuTest, TheEntryTweenWaitsForTheGameClockButTheCascadeDoesNot) {
  OpenMenu();
  Press("SettingsButton");
  // Half of the entry's one second, so the tween is stopped in mid-course and any further movement
  // would be visible.
  Seconds(0.5);
  engine.SetTimeScale(0.0f);
  const float halfway = Scale("SettingsContent");
  Seconds(1.0);
  EXPECT_EQ(Scale("SettingsContent"), halfway) << "the entry runs on the game clock";
  engine.SetTimeScale(1.0f);
  // With the half second from before, the game clock reaches 1.05 s: the entry is finished and the
  // cascade has just begun when the clock is frozen again. The next 1.05 s of real time cover its
  // four steps of 0.25 s.
  Seconds(0.55);
  engine.SetTimeScale(0.0f);
  Seconds(1.05);
  EXPECT_NEAR(Scale("CloseSettingsButton"), 1.0f, 1e-4) << "the cascade runs on real time";
}

TEST_F(MainMenuTest, InfoClicksTwiceOnItsFirstOpeningAndTakesAThirdOfASecondToClose) {
  OpenMenu();
  int before = Clicks();
  Press("InfoButton");
  EXPECT_EQ(Clicks(), before + 2) << "the handler clicks when it is first created";
  EXPECT_FALSE(Active("MainMenuPannel"));
  EXPECT_TRUE(BigBannerShowing());
  // The one-second entry and three steps of 0.25 s, with 0.05 s to spare.
  Seconds(1.0 + 0.75 + 0.05);
  for (const char* e : {"InfoContent", "InfoLogo", "CloseInfoButton"}) EXPECT_NEAR(Scale(e), 1.0f, 1e-4) << e;

  before = Clicks();
  Press("CloseInfoButton");
  EXPECT_EQ(Clicks(), before + 1);
  // The two waits bracket the closing: the panel is still open after 0.27 s and gone after 0.33 s,
  // and the menu and the banner change along with it.
  Seconds(0.27);
  EXPECT_TRUE(Active("InfoPannel"));
  EXPECT_FALSE(Active("MainMenuPannel"));
  Seconds(0.06);
  EXPECT_FALSE(Active("InfoPannel"));
  EXPECT_TRUE(Active("MainMenuPannel"));
  EXPECT_FALSE(BigBannerShowing());

  before = Clicks();
  Press("InfoButton");
  EXPECT_EQ(Clicks(), before + 1) << "later openings click once";
}

TEST_F(MainMenuTest, ExitClicksAtThePressAndAtItsOpenAndReturnsAfterFourFifthsOfASecond) {
  OpenMenu();
  const int before = Clicks();
  Press("ExitButton");
  EXPECT_EQ(Clicks(), before + 1);
  EXPECT_FALSE(Active("MainMenuPannel"));
  // The checks at 0.98 and 1.02 s bracket the end of the one-second entry, which is when the
  // second click is due.
  Seconds(0.98);
  EXPECT_EQ(Clicks(), before + 1);
  Seconds(0.04);
  EXPECT_EQ(Clicks(), before + 2) << "the handler's open clicks again";
  Seconds(0.75);
  EXPECT_NEAR(Scale("ExitNoButton"), 1.0f, 1e-4);

  Press("ExitNoButton");
  // The way back takes 0.45 s, so the checks stand at 0.43 s, with the content not yet shrunk to
  // nothing, and at 0.47 s.
  Seconds(0.43);
  EXPECT_FALSE(Active("MainMenuPannel"));
  EXPECT_GT(Scale("ExitContent"), 0.0f);
  Seconds(0.04);
  EXPECT_TRUE(Active("MainMenuPannel")) << "0.1 + 0.25 + 0.1 s";
  EXPECT_FALSE(Active("ExitPanel"));
  EXPECT_EQ(engine.running(), true);

  Press("ExitButton");
  // The dialog needs its entry and cascade again before its buttons are large enough to be
  // pressed.
  Seconds(1.8);
  Press("ExitYesButton");
  Frames(1);
  EXPECT_FALSE(engine.running()) << "yes quits through the normal path";
}

TEST_F(MainMenuTest, AddressButtonsOpenTheirSettingsAndEmptyAddressesAreRefused) {
  OpenMenu();
  Press("ShareButton");
  Seconds(0.4);  // the links appear one by one
  struct Case {
    const char* button;
    // A pointer to the setting, not a copy of its text, so each press is compared with what the
    // menu holds at that time.
    const std::string MainMenuHandler::*address;
    bool clicks;
  };
  const Case kCases[] = {{"RateUsButton", &MainMenuHandler::RateUsAndriod, false},
                         {"MoreGamesButton", &MainMenuHandler::MoreAppAndriod, true},
                         {"FacebookButton", &MainMenuHandler::FacebookPage, false},
                         {"TwitterButton", &MainMenuHandler::TwitterPage, false},
                         {"YouTubeButton", &MainMenuHandler::YouTubePage, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.button);
    const std::string& address = Menu().*(c.address);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(address.rfind("https://deadline-game.example/", 0), 0u) << address;
    const size_t opened = Device().openRequests().size();
    const int clicks = Clicks();
    Press(c.button);
    ASSERT_EQ(Device().openRequests().size(), opened + 1);
    // The address must arrive as one whole argument after the program name, not joined into a
    // command line.
    EXPECT_EQ(Device().openRequests().back(), (std::vector<std::string>{"xdg-open", address}));
    EXPECT_EQ(Clicks(), clicks + (c.clicks ? 1 : 0));
  }
  // The addresses come from settings: whatever they hold goes through the same check.
  Menu().RateUsAndriod = "";
  Menu().MoreAppAndriod = "javascript:alert(1)";
  const size_t opened = Device().openRequests().size();
  Press("RateUsButton");
  Press("MoreGamesButton");
  // Neither an empty address nor one with a script scheme may lead to a request. Both are counted
  // as refused, and the count of two also shows that none of the earlier addresses was.
  EXPECT_EQ(Device().openRequests().size(), opened);
  EXPECT_EQ(Device().refusedCount(), 2);

  Menu().Privacy();
  EXPECT_EQ(Device().openRequests().back()[1], Menu().PrivacyPolicyPage);
}

TEST_F(MainMenuTest, TheSocialGroupRevealsItsLinksOneByOneAndSharingCopiesTheMessage) {
  OpenMenu();
  Press("ShareButton");
  EXPECT_TRUE(Active("Socialmediabutton"));
  EXPECT_FALSE(Active("SettingButton"));
  const char* kLinks[] = {"FacebookButton", "TwitterButton", "YouTubeButton", "ShareMessageButton",
                          "CloseSocialButton"};
  // CountDown: a wait, then one link every 0.05 s.
  double t = 0;
  for (int i = 0; i < 5; ++i) {
    // Link i appears at 0.05 x (i + 1) s, and the check comes 0.025 s later, halfway to the next
    // one. For the first link that is 0.075 s and for the last 0.275 s, so a link that is one step
    // early or late is caught.
    const double mid = 0.05 * (i + 1) + 0.025;
    Seconds(mid - t);
    t = mid;
    for (int j = 0; j < 5; ++j) EXPECT_EQ(ActiveSelf(kLinks[j]), j <= i) << i << " " << kLinks[j];
  }
  Press("ShareMessageButton");
  EXPECT_EQ(Device().clipboard().GetText(), Obj("ShareMessageButton")->GetComponent<Share>()->_body);
  EXPECT_FALSE(Device().lastShared().empty());
  EXPECT_NE(engine.Find("ToastNotice"), nullptr);

  // Cross leaves the corner group hidden; the close button's scene binding brings it back.
  Press("CloseSocialButton");
  EXPECT_FALSE(Active("Socialmediabutton"));
  EXPECT_TRUE(Active("SettingButton"));
  // The group is back at once, but its own buttons are still off and return through the cascade
  // that the wait below covers.
  EXPECT_FALSE(ActiveSelf("SettingsButton"));
  Seconds(0.2);
  EXPECT_TRUE(ActiveSelf("SettingsButton") && ActiveSelf("ShareButton") && ActiveSelf("ExitButton"));
}

TEST_F(MainMenuTest, ShareThenCrossLeavesTheSettingsGroupHidden) {
  OpenMenu();
  // The handler is called directly, so the close button's extra scene binding does not run and
  // Cross is seen on its own.
  Menu().ShareButtonClick();
  Menu().Cross();
  EXPECT_FALSE(Active("SettingButton"));
  EXPECT_TRUE(Active("MainMenuPannel") && Active("Logo"));
}

// The cascades: (n + 1) x 0.05 s for the first three, n x 0.05 s for the last, with the group's
// button disabled meanwhile.
TEST_F(MainMenuTest, ButtonCascadesTakeTheirTimeAndDisableTheGroupsButton) {
  OpenMenu();
  dl::GameObject* group = Obj("SettingButton");
  // The cascades switch off a Button on the group itself, so one is added here to make that
  // visible.
  auto* groupButton = group->AddComponent<dl::Button>();
  struct Case {
    void (MainMenuHandler::*run)();
    bool reveal;
    int steps;  // waits of 0.05 s
  };
  // Hiding comes first because the group starts out shown; the reveal then has hidden children to
  // bring back.
  const Case kCases[] = {{&MainMenuHandler::CountDownSettingButtonOFF, false, 4},
                         {&MainMenuHandler::CountDownSettingButtonON, true, 4}};
  for (const auto& c : kCases) {
    (Menu().*c.run)();
    EXPECT_FALSE(groupButton->enabled());
    // Four waits make 0.2 s. The button is checked at 0.18 s, still disabled, and at 0.22 s,
    // enabled again.
    Seconds(0.05 * c.steps - 0.02);
    EXPECT_FALSE(groupButton->enabled());
    Seconds(0.04);
    EXPECT_TRUE(groupButton->enabled());
    for (dl::GameObject* child : group->children()) EXPECT_EQ(child->activeSelf(), c.reveal);
  }
  // The social group's hide starts at once: 5 links, 5 waits.
  Press("ShareButton");
  // The reveal takes 0.25 s and has to be over before the hide starts, or the two would work on
  // the same links.
  Seconds(0.4);
  dl::GameObject* social = Obj("Socialmediabutton");
  auto* socialButton = social->AddComponent<dl::Button>();
  Menu().CountDownSocialMediaOff();
  EXPECT_FALSE(social->GetChild(4)->activeSelf()) << "the last link goes without a wait";
  // Five waits make 0.25 s, bracketed by the checks at 0.23 and 0.27 s.
  Seconds(0.23);
  EXPECT_FALSE(socialButton->enabled());
  Seconds(0.04);
  EXPECT_TRUE(socialButton->enabled());
  for (dl::GameObject* child : social->children()) EXPECT_FALSE(child->activeSelf());
}

TEST_F(MainMenuTest, LeaderboardAndTutorialOpenWithoutASound) {
  OpenMenu();
  const int before = Clicks();
  Press("LeaderboardButton");
  EXPECT_TRUE(Active("LeaderBoardPannel"));
  Press("CloseLeaderboardButton");
  EXPECT_FALSE(Active("LeaderboardPanel"));
  Press("TutorialButton");
  EXPECT_TRUE(Active("TutorialPannel"));
  EXPECT_EQ(Clicks(), before);
  // Switched off first, so that the callback has something to change.
  Menu().LeaderboardButton->interactable = false;
  Menu().OnLeaderboardReadyToShow();
  EXPECT_TRUE(Menu().LeaderboardButton->interactable);
}

// Every button of the front screen can be reached by a tap at its centre: nothing covers it.
TEST_F(MainMenuTest, TheFrontScreensButtonsAreTappable) {
  OpenMenu();
  for (const char* name :
       {"PlayButton", "SettingsButton", "ShareButton", "ExitButton", "ChangeNameButton", "TutorialButton",
        "LeaderboardButton", "MoreGamesButton", "RateUsButton", "InfoButton"}) {
    SCOPED_TRACE(name);
    const auto corners = Ui().ScreenCorners(*Obj(name));
    // Corners 0 and 2 lie opposite each other, so their mean is the centre even when the button is
    // scaled by its pulse.
    const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
    EXPECT_GE(centre.x, 0.0f);
    EXPECT_LE(centre.x, 1280.0f);
    EXPECT_GE(centre.y, 0.0f);
    EXPECT_LE(centre.y, 720.0f);
    // The hit test returns what a tap would reach, so a panel or label lying over the button would
    // turn up here in its place.
    const dl::UiHit hit = Ui().HitTest(centre);
    ASSERT_NE(hit.target, nullptr);
    EXPECT_EQ(hit.target->gameObject(), Obj(name));
  }
}

// The back key's exit dialog acts on the state before the press: back, back shows it.
TEST_F(MainMenuTest, TheBackKeyTogglesItsExitDialogFromTheOldState) {
  OpenMenu();
  auto& input = engine.GetSystem<dl::InputSystem>();
  // Press and release both arrive before the one frame, so each call counts as a single key press.
  auto back = [&] {
    input.OnKey(dl::Key::Escape, true);
    input.OnKey(dl::Key::Escape, false);
    Frames(1);
  };
  struct Step {
    const char* action;  // "back" or a button
    bool dialog;
    bool logo;
  };
  // The flag starts off. The first back acts on off, so the dialog stays hidden, and turns the
  // flag on; the second acts on on, shows the dialog and turns it off. No hides the dialog without
  // touching the flag, so the next back again shows nothing and the one after it does. The logo is
  // visible exactly when the dialog is not.
  const Step kSteps[] = {{"back", false, true},
                         {"back", true, false},
                         {"ExitDialogNoButton", false, true},
                         {"back", false, true},  // No left the flag as it was
                         {"back", true, false}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.action);
    if (std::string(s.action) == "back")
      back();
    else
      Press(s.action);
    EXPECT_EQ(Active("ExitDialog"), s.dialog);
    EXPECT_EQ(ActiveSelf("Logo"), s.logo);
  }
  // The back key must not have opened any other panel on its way.
  EXPECT_FALSE(Active("SettingPanel") || Active("InfoPannel"));
  Press("ExitDialogYesButton");
  Frames(1);
  EXPECT_FALSE(engine.running());
}

}  // namespace
}  // namespace menutest

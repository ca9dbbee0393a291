// Interstitial and rewarded mediation: priorities, readiness of each network, the shared
// counters and their carry-over, and the cross-promotion turns.
#include <gtest/gtest.h>

#include "AdManagerRig.h"

using adtest::AdManagerRig;
using adtest::Readiness;
using dl::ads::AdKind;

namespace {

// Result of one mediated call, compared field by field with the expectation in the table.
struct Outcome {
  char shown;  // 'A', 'B' or '-'
  int counter;
  int newALoads;  // loads network A started because it was asked and had nothing
};

// Turns running totals into what one call did. The baselines must be read after boot and right
// before the call, because loads started at boot are in the totals too. The caller passes the
// counter in, since interstitials and rewarded videos count separately. For example, BShows going
// from 0 to 1 while AShows stays put gives 'B'.
Outcome Observe(AdManagerRig& rig, AdKind kind, int aShows0, int bShows0, int aLoads0, int counter) {
  const int a = rig.AShows(kind) - aShows0, b = rig.BShows(kind) - bShows0;
  EXPECT_LE(a + b, 1) << "one call shows at most one ad";
  return {a ? 'A' : b ? 'B' : '-', counter, rig.ALoads(kind) - aLoads0};
}

// One row sets the two priorities, which network has an ad, and the expected result. An absent
// priority is nullopt, which differs from an empty text in type but not in the result expected
// here.
struct ChainCase {
  const char* name;
  OptString first, second;
  Readiness ready;
  Outcome expect;
};

// The counter tells where the chain stands: 0 asks the first network, 1 the second, 2 has run out.
// A network that is asked and not ready moves the chain on within the same call, and a show or a
// second network without an ad brings it back to 0. A name that matches no network stops the call
// with the counter already advanced: 1 for a bad first name, even though Unity is ready, and 2 for
// a bad second one. Admob named twice is asked twice, hence two loads.
const ChainCase kChainCases[] = {
    {"first network ready", "Admob", "Unity", {true, true}, {'A', 0, 0}},
    {"first not ready, second ready", "Admob", "Unity", {false, true}, {'B', 0, 1}},
    {"neither ready", "Admob", "Unity", {false, false}, {'-', 0, 1}},
    {"network B first", "Unity", "Admob", {true, true}, {'B', 0, 0}},
    {"network B not ready falls to A", "Unity", "Admob", {true, false}, {'A', 0, 0}},
    {"first names no network", std::nullopt, "Unity", {true, true}, {'-', 1, 0}},
    {"second names no network", "Admob", std::nullopt, {false, true}, {'-', 2, 1}},
    {"unknown second network", "Admob", "Facebook", {false, true}, {'-', 2, 1}},
    {"same network twice", "Admob", "Admob", {false, true}, {'-', 0, 2}},
    {"letter case differs", "admob", "Unity", {true, true}, {'-', 1, 0}},
    {"trailing blank", "Admob ", "Unity", {true, true}, {'-', 1, 0}},
    {"empty text", "", "Unity", {true, true}, {'-', 1, 0}},
    {"both absent", std::nullopt, std::nullopt, {true, true}, {'-', 1, 0}},
};

TEST(InterstitialMediation, AttemptChainFromAFreshCounter) {
  for (const ChainCase& c : kChainCases) {
    SCOPED_TRACE(c.name);
    // A new rig for each row starts the counter at 0, so what one row leaves behind cannot shift
    // where the next one begins.
    AdManagerRig rig;
    rig.BootReady(c.ready);
    rig.gdata->PauseButtonInstertial = true;
    rig.gdata->FirstPriorityPause = c.first;
    rig.gdata->SecondPriorityPause = c.second;
    const int a0 = rig.AShows(AdKind::Interstitial), b0 = rig.BShows(AdKind::Interstitial);
    const int l0 = rig.ALoads(AdKind::Interstitial);
    rig.M().ShowInterstitialMediationPauseBtn();
    Outcome got = Observe(rig, AdKind::Interstitial, a0, b0, l0, rig.M().countInterstitialPriority);
    EXPECT_EQ(got.shown, c.expect.shown);
    EXPECT_EQ(got.counter, c.expect.counter);
    EXPECT_EQ(got.newALoads, c.expect.newALoads);
    // The placement is recorded even in the rows where no ad comes up.
    EXPECT_EQ(rig.M().AdPlacement, WhichAdPlacementCall::Pause);
  }
}

// Runs the same table through the rewarded path, so both kinds of ad are held to one set of chain
// rules. Just the switch, the priority pair and the counter differ.
TEST(RewardedMediation, AttemptChainFromAFreshCounter) {
  for (const ChainCase& c : kChainCases) {
    SCOPED_TRACE(c.name);
    AdManagerRig rig;
    rig.BootReady(c.ready);
    rig.gdata->RewardedVideoServer = true;
    rig.gdata->FirstPriorityRewarded = c.first;
    rig.gdata->SecondPriorityRewarded = c.second;
    const int a0 = rig.AShows(AdKind::Rewarded), b0 = rig.BShows(AdKind::Rewarded);
    const int l0 = rig.ALoads(AdKind::Rewarded);
    rig.M().ShowRewardedVideoMediation();
    Outcome got = Observe(rig, AdKind::Rewarded, a0, b0, l0, rig.M().countRewardedPriority);
    EXPECT_EQ(got.shown, c.expect.shown);
    EXPECT_EQ(got.counter, c.expect.counter);
    EXPECT_EQ(got.newALoads, c.expect.newALoads);
    EXPECT_EQ(rig.M().countInterstitialPriority, 0) << "the two counters are independent";
  }
}

// Every operation reads its own switch and its own priority pair.
TEST(InterstitialMediation, EachPlacementUsesItsSwitchAndPair) {
  // Member pointers tie each show method to the switch, priority pair and placement value it must
  // use, so one loop can check them all.
  struct Placement {
    const char* name;
    void (MonetizationManager::*show)();
    bool GameData::*flag;
    OptString GameData::*first;
    OptString GameData::*second;
    WhichAdPlacementCall placement;
  };
  // The switch names do not follow the placement names: PlayButtonInstertial belongs to leaving
  // the main menu, MenuButtonInstertial to returning to it. A new placement needs its own row
  // here.
  const Placement placements[] = {
      {"MainMenuToLevel", &MonetizationManager::ShowInterstitialMainMenuToLevel,
       &GameData::PlayButtonInstertial, &GameData::FirstPriorityMainMenuToLevel,
       &GameData::SecondPriorityMainMenuToLevel, WhichAdPlacementCall::MainMenuToLevel},
      {"LevelToLoading", &MonetizationManager::ShowInterstitialLevelToLoading,
       &GameData::LevelButtonInstertitial, &GameData::FirstPriorityLevelToLoading,
       &GameData::SecondPriorityLevelToLoading, WhichAdPlacementCall::LevelToLoading},
      {"Pause", &MonetizationManager::ShowInterstitialMediationPauseBtn, &GameData::PauseButtonInstertial,
       &GameData::FirstPriorityPause, &GameData::SecondPriorityPause, WhichAdPlacementCall::Pause},
      {"LevelComplete", &MonetizationManager::ShowInterstitialMediationLevelComplete,
       &GameData::LevelCompleteInstertial, &GameData::FirstPriorityLevelComplete,
       &GameData::SecondPriorityLevelComplete, WhichAdPlacementCall::LevelComplete},
      {"LevelFail", &MonetizationManager::ShowInterstitialMediationLevelFail, &GameData::LevelFailInstertial,
       &GameData::FirstPriorityLevelFail, &GameData::SecondPriorityLevelFail,
       WhichAdPlacementCall::LevelFail},
      {"GamePlayToMainMenu", &MonetizationManager::ShowInterstitialMediationGamePlayToMainMenu,
       &GameData::MenuButtonInstertial, &GameData::FirstPriorityGamePlayToMainMenu,
       &GameData::SecondPriorityGamePlayToMainMenu, WhichAdPlacementCall::GamePlayToMainMenu},
  };
  for (const Placement& p : placements) {
    for (bool on : {false, true}) {
      SCOPED_TRACE(std::string(p.name) + (on ? " on" : " off"));
      AdManagerRig rig;
      rig.BootReady({true, true});
      // Only this placement's pair names networks; its first is the one that is not asked
      // first by any other pair.
      (*rig.gdata).*(p.flag) = on;
      (*rig.gdata).*(p.first) = "Unity";
      (*rig.gdata).*(p.second) = "Admob";
      // 99 is a marker that equals none of the placements in the table, so an untouched field can
      // be told from one that was written.
      rig.M().AdPlacement = WhichAdPlacementCall(99);
      (rig.M().*(p.show))();
      // Unity stands first, so a show by network B proves that this pair was read in the right
      // order. Swapped priorities would show A, and another placement's pair would name no network
      // and leave the counter at 1.
      EXPECT_EQ(rig.BShows(AdKind::Interstitial), on ? 1 : 0);
      EXPECT_EQ(rig.AShows(AdKind::Interstitial), 0);
      // With the switch off the call must return before it records the placement, so the marker
      // survives.
      EXPECT_EQ(rig.M().AdPlacement, on ? p.placement : WhichAdPlacementCall(99));
      EXPECT_EQ(rig.M().countInterstitialPriority, 0);
      // This test turns on neither ShowCompaign nor GPtoMM, so the two placements that share their
      // method with the panel must go straight to the interstitial.
      EXPECT_EQ(rig.crossPromos, 0);
    }
  }
}

// All interstitial placements share one counter, so a call that stops halfway changes where the
// next one starts, even at another placement.
TEST(InterstitialMediation, AbsentFirstCarriesTheCounterToTheNextPlacement) {
  AdManagerRig rig;
  rig.BootReady({true, true});
  GameData& g = *rig.gdata;
  g.LevelCompleteInstertial = g.PauseButtonInstertial = true;
  g.FirstPriorityLevelComplete = std::nullopt;
  g.SecondPriorityLevelComplete = "Unity";
  g.FirstPriorityPause = "Admob";
  g.SecondPriorityPause = "Unity";

  rig.M().ShowInterstitialMediationLevelComplete();
  EXPECT_EQ(rig.AShows(AdKind::Interstitial) + rig.BShows(AdKind::Interstitial), 0);
  // The absent first priority moved the counter from 0 to 1 and ended the call, so Unity was not
  // asked although it was ready.
  EXPECT_EQ(rig.M().countInterstitialPriority, 1);

  // Network A is ready, but the next call of any placement starts at its second network.
  rig.M().ShowInterstitialMediationPauseBtn();
  EXPECT_EQ(rig.AShows(AdKind::Interstitial), 0);
  EXPECT_EQ(rig.BShows(AdKind::Interstitial), 1);
  // The show through the second network resets the counter, so a later call starts at its first
  // network again.
  EXPECT_EQ(rig.M().countInterstitialPriority, 0);
}

// A counter of 2 is past both priorities, so the following call spends itself on going back to 0
// and shows nothing, whatever is ready.
TEST(InterstitialMediation, CounterLeftAtTwoMakesTheNextCallOnlyReset) {
  AdManagerRig rig;
  rig.BootReady({false, true});
  GameData& g = *rig.gdata;
  g.LevelFailInstertial = g.LevelButtonInstertitial = true;
  g.FirstPriorityLevelFail = "Admob";  // not ready
  g.SecondPriorityLevelFail = std::nullopt;
  g.FirstPriorityLevelToLoading = "Unity";  // ready
  g.SecondPriorityLevelToLoading = "Unity";

  rig.M().ShowInterstitialMediationLevelFail();
  // Admob has no ad, which takes the counter to 1, and the absent second priority takes it to 2.
  EXPECT_EQ(rig.M().countInterstitialPriority, 2);
  rig.M().ShowInterstitialLevelToLoading();
  EXPECT_EQ(rig.BShows(AdKind::Interstitial), 0) << "only resets";
  EXPECT_EQ(rig.M().countInterstitialPriority, 0);
  // Same call, same settings: now the counter is 0, Unity is asked first and shows.
  rig.M().ShowInterstitialLevelToLoading();
  EXPECT_EQ(rig.BShows(AdKind::Interstitial), 1);
}

// Two networks without an ad are a finished chain, unlike a name that matches no network, so
// nothing carries over to the next call.
TEST(InterstitialMediation, NeitherReadyLetsTheNextCallStartWithTheFirstAgain) {
  AdManagerRig rig;
  // The fill must be scripted before boot and loading, so that the first loads already come back
  // without an ad.
  rig.ScriptFill({false, false});
  rig.Boot();
  GameData& g = *rig.gdata;
  g.PauseButtonInstertial = true;
  g.FirstPriorityPause = "Unity";
  g.SecondPriorityPause = "Admob";
  rig.M().LoadInterstitialMediation();
  rig.Seconds(1.6);
  rig.M().ShowInterstitialMediationPauseBtn();
  EXPECT_EQ(rig.M().countInterstitialPriority, 0);
  // Changed after the first load has failed, so it is the retry that picks up the new setting.
  rig.B().settings().unity.placements["video"].fill = true;
  rig.Seconds(6.5);  // network B's retry, 5 s after its failed load, has filled
  rig.M().ShowInterstitialMediationPauseBtn();
  // Unity is the first priority, so this show proves the start at 0. A counter left at 1 would
  // have asked Admob, which still has no ad, and one left at 2 would have shown nothing.
  EXPECT_EQ(rig.BShows(AdKind::Interstitial), 1);
}

// Both networks are ready and both priorities are named, so the switch alone can hold the video
// back.
TEST(RewardedMediation, SwitchOffDoesNothingAtAll) {
  AdManagerRig rig;
  rig.BootReady({true, true});
  rig.gdata->RewardedVideoServer = false;
  rig.gdata->FirstPriorityRewarded = "Admob";
  rig.gdata->SecondPriorityRewarded = "Unity";
  const int loads = rig.ALoads(AdKind::Rewarded);
  // Boot writes log lines of its own, so the log is emptied to leave just those of the call under
  // test.
  dl::Log::Clear();
  rig.M().ShowRewardedVideoMediation();
  EXPECT_EQ(rig.AShows(AdKind::Rewarded) + rig.BShows(AdKind::Rewarded), 0);
  EXPECT_EQ(rig.ALoads(AdKind::Rewarded), loads);
  EXPECT_EQ(rig.M().countRewardedPriority, 0);
  EXPECT_FALSE(dl::Log::Contains("adsdk")) << "no network is even asked";
}

// Leaves the rewarded counter at 1, runs an interstitial in between, then checks that each kind
// went on from its own counter.
TEST(RewardedMediation, CarryOverIsItsOwn) {
  AdManagerRig rig;
  rig.BootReady({true, true});
  GameData& g = *rig.gdata;
  g.RewardedVideoServer = g.PauseButtonInstertial = true;
  g.FirstPriorityRewarded = std::nullopt;
  g.SecondPriorityRewarded = "Unity";
  g.FirstPriorityPause = "Admob";
  g.SecondPriorityPause = "Unity";
  rig.M().ShowRewardedVideoMediation();
  EXPECT_EQ(rig.M().countRewardedPriority, 1);
  rig.M().ShowInterstitialMediationPauseBtn();
  // With a shared counter the pause call would have started at its second network and shown Unity.
  EXPECT_EQ(rig.AShows(AdKind::Interstitial), 1) << "the interstitial counter was not touched";
  g.FirstPriorityRewarded = "Admob";  // ready, but the next rewarded call starts at the second
  rig.Seconds(7.0);                   // the interstitial has closed
  rig.M().ShowRewardedVideoMediation();
  EXPECT_EQ(rig.AShows(AdKind::Rewarded), 0);
  // The rewarded counter was still 1 after the interstitial, so the call went to Unity although
  // the first priority now names a ready network.
  EXPECT_EQ(rig.BShows(AdKind::Rewarded), 1);
}

// 'P' the cross-promotion panel, 'I' an interstitial, '-' nothing.
std::string RunTurns(AdManagerRig& rig, void (MonetizationManager::*show)(), int calls) {
  std::string got;
  for (int i = 0; i < calls; ++i) {
    // Both totals keep growing over the run, so each turn takes new baselines. Interstitials are
    // counted on network B alone, which is why the callers name Unity as first priority.
    const int p0 = rig.crossPromos, i0 = rig.BShows(AdKind::Interstitial);
    (rig.M().*show)();
    got += rig.crossPromos > p0 ? 'P' : rig.BShows(AdKind::Interstitial) > i0 ? 'I' : '-';
    rig.Seconds(7.5);  // the interstitial closes and its placement reloads
  }
  return got;
}

// With both switches on, the panel and the interstitial alternate, starting with the panel. With
// ShowCompaign alone, the first call shows the panel and hands the turn to the interstitial, which
// is off and does not hand it back: P, then four empty calls. Without ShowCompaign there are no
// turns.
TEST(CrossPromotion, TurnsAtMainMenuToLevel) {
  const struct {
    bool showCompaign, playButton;
    const char* expect;
  } cases[] = {
      {true, true, "PIPIP"},
      {true, false, "P----"},
      {false, true, "IIIII"},
      {false, false, "-----"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    // The turn lives in the manager, so each row needs a new rig to begin with the panel.
    AdManagerRig rig;
    rig.BootReady({true, true});
    rig.gdata->ShowCompaign = c.showCompaign;
    rig.gdata->PlayButtonInstertial = c.playButton;
    rig.gdata->FirstPriorityMainMenuToLevel = "Unity";
    EXPECT_EQ(RunTurns(rig, &MonetizationManager::ShowInterstitialMainMenuToLevel, 5), c.expect);
  }
}

// No turns are taken here: GPtoMM brings the panel on each call, and the interstitial gets its
// chance when GPtoMM is off.
TEST(CrossPromotion, GamePlayToMainMenuAlwaysPrefersThePanel) {
  const struct {
    bool gptomm, menuButton;
    const char* expect;
  } cases[] = {
      {true, true, "PPP"},
      {true, false, "PPP"},
      {false, true, "III"},
      {false, false, "---"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    AdManagerRig rig;
    rig.BootReady({true, true});
    rig.gdata->GPtoMM = c.gptomm;
    rig.gdata->MenuButtonInstertial = c.menuButton;
    rig.gdata->ShowCompaign = true;  // belongs to the other placement only
    rig.gdata->FirstPriorityGamePlayToMainMenu = "Unity";
    EXPECT_EQ(RunTurns(rig, &MonetizationManager::ShowInterstitialMediationGamePlayToMainMenu, 3), c.expect);
    EXPECT_TRUE(rig.M().chk) << "the main-menu-to-level turn is untouched";
  }
}

}  // namespace

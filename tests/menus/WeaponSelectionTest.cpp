// The weapon screen: what its start shows, buying with coins, the carousel, and where each of
// its buttons leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuRig.h"
#include "menus/WeaponCaption.h"
#include "menus/WeaponSelectionHandler.h"
#include "platform/ui/Text.h"
#include "scenes/GameWeapons.h"

namespace {

using menutest::MenuRig;

class WeaponScreen : public MenuRig {
 protected:
  void SetUp() override {
    MenuRig::SetUp();
    Boot();
    // As the loading screen leaves the flags on its way here.
    GM().Firsttimecheck = false;
    GM().CheckGunSelectiontoLevel = false;
  }
  WeaponSelectionHandler& H() { return *engine.FindObjectOfType<WeaponSelectionHandler>(true); }
  std::string Coins() { return Find("CoinText")->GetComponent<dl::Text>()->text; }
  int Price(int i) { return SharedWeapons().weapons[static_cast<size_t>(i)].price; }
  std::string ModelName(int i) { return "Weapon_" + SharedWeapons().weapons[static_cast<size_t>(i)].name; }
  // Which model is showing; -1 when none or several are.
  int Shown() {
    int shown = -1;
    for (int i = 0; i < SharedWeapons().count(); ++i) {
      if (!Active(ModelName(i))) continue;
      if (shown != -1) return -1;
      shown = i;
    }
    return shown;
  }
  std::vector<bool> Locks() {
    std::vector<bool> out;
    for (int i = 0; i < SharedWeapons().count(); ++i) out.push_back(Active("Lock" + std::to_string(i)));
    return out;
  }
};

// Scene start: banners off, coins shown, weapon 0 up and selectable, lock icons from the owned
// flags, except that the last-chosen weapon index hides the icons below it whatever is owned.
TEST_F(WeaponScreen, StartShowsOwnedWeaponsAndTheStartingWeapon) {
  struct Case {
    const char* name;
    int weaponSelected;
    std::vector<bool> owned;
    std::vector<bool> locks;
  };
  // The last weapon W hides the icons with an index below W - 1, with W capped at 5. For 3 that is
  // 0 and 1; 7 counts as 5 and hides 0 to 3, leaving icon 4 to its owned flag. With 0 only the
  // owned flags decide, and a flag missing from a short list counts as not owned, except for
  // weapon 0.
  const Case cases[] = {
      {"fresh", 0, {true, false, false, false, false}, {false, true, true, true, true}},
      {"two bought", 0, {true, false, true, false, true}, {false, true, false, true, false}},
      {"short stored array", 0, {true, true}, {false, false, true, true, true}},
      {"empty stored array: weapon 0 is owned all the same", 0, {}, {false, true, true, true, true}},
      {"last weapon 3 hides icons 0 and 1",
       3,
       {true, false, false, false, false},
       {false, false, true, true, true}},
      {"last weapon 7 counts as 5",
       7,
       {true, false, false, false, false},
       {false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gdata->WeaponSelected = c.weaponSelected;
    gdata->CheckUnlockWeapon = c.owned;
    gdata->Coins = 1234;
    // Drops the sounds of the previous row, so the count of six below belongs to this start alone.
    dl::AudioUtility::Instance().ClearHistory();
    Enter(scenes::kWeaponSelection);
    EXPECT_EQ(Coins(), "1234");
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(H().index, 0);
    EXPECT_TRUE(Active("ConfirmButton"));
    EXPECT_FALSE(Active("UnlockButton"));
    EXPECT_FALSE(Active("NoCoinsPanel"));
    EXPECT_EQ(Locks(), c.locks);
    // Five lock checks and one switch, all in the starting frame.
    EXPECT_EQ(Clicks(), 6);
    EXPECT_EQ(dl::AudioUtility::Instance().currentMusic()->name, "menu-music");
    EXPECT_EQ(gdata->CheckUnlockWeapon.size(), c.owned.size()) << "showing never grows the owned list";
  }
}

TEST_F(WeaponScreen, UnlockLevelsMakesTheButtonsBelowTheLastWeaponInteractable) {
  gdata->WeaponSelected = 3;
  // Enter would run the screen's start before the buttons could be switched off, so the scene is
  // only built here and the start runs in the frame after the loop.
  BuildOnly(scenes::kWeaponSelection);
  for (int i = 0; i < 5; ++i)
    Find("WeaponTab" + std::to_string(i))->GetComponent<dl::Button>()->interactable = false;
  Frames(1);
  std::vector<bool> interactable;
  for (int i = 0; i < 5; ++i)
    interactable.push_back(Find("WeaponTab" + std::to_string(i))->GetComponent<dl::Button>()->interactable);
  // With last weapon 3 the start switches on buttons 1 and 2, one index higher than the icons 0
  // and 1 that it hides.
  EXPECT_EQ(interactable, (std::vector<bool>{false, true, true, false, false}));

  // Showing weapon 1 puts its icon back from its owned flag.
  H().ToggleLeft(1);
  EXPECT_TRUE(Active("Lock1"));
}

TEST_F(WeaponScreen, Buying) {
  struct Case {
    const char* name;
    int weapon;
    int coins;    // balance before; negative: the weapon's price plus this
    bool bought;  // owned flag after, and coins charged
    bool noCoinsShown;
  };
  const Case cases[] = {
      {"too few coins", 1, -1, false, true},
      {"exactly enough", 1, 0, true, false},
      {"more than enough", 3, 250, true, false},
      {"none at all", 4, -100000, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gdata->CheckUnlockWeapon = {true, false, false, false, false};
    // Turns the table's offset into a balance: -1 gives one coin under the price, 250 gives 250
    // over it, and -100000 is raised to 0 for a price up to 100000.
    const int before = c.coins < 0 ? std::max(0, Price(c.weapon) + c.coins) : Price(c.weapon) + c.coins;
    gdata->Coins = before;
    // Empties storage so that Saved() is null before the purchase and a record found later was
    // written by it.
    dl::Prefs::Get().DeleteAll();
    Enter(scenes::kWeaponSelection);
    MustPress("WeaponTab" + std::to_string(c.weapon));
    // A failed ASSERT inside MustPress leaves only MustPress, so the test itself stops here if the
    // weapon did not come up.
    ASSERT_EQ(Shown(), c.weapon);
    EXPECT_TRUE(Active("UnlockButton"));
    EXPECT_FALSE(Active("ConfirmButton"));
    ASSERT_FALSE(Saved());

    MustPress("UnlockButton");
    const int after = c.bought ? before - Price(c.weapon) : before;
    EXPECT_EQ(gdata->Coins, after);
    EXPECT_EQ(gdata->IsWeaponOwned(c.weapon), c.bought);
    EXPECT_EQ(Coins(), std::to_string(after));
    EXPECT_EQ(Active("NoCoinsPanel"), c.noCoinsShown);
    EXPECT_EQ(Active("ConfirmButton"), c.bought);
    EXPECT_EQ(Active("UnlockButton"), !c.bought);
    EXPECT_EQ(Active("Lock" + std::to_string(c.weapon)), !c.bought);
    // Saved whether or not the purchase went through.
    auto saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Coins, after);
    EXPECT_EQ(saved->IsWeaponOwned(c.weapon), c.bought);

    if (c.noCoinsShown) {
      MustPress("OkButton");
      EXPECT_FALSE(Active("NoCoinsPanel"));
      EXPECT_EQ(Shown(), c.weapon);
    } else {
      // Bought stays bought: coming back shows it owned.
      Enter(scenes::kWeaponSelection);
      MustPress("WeaponTab" + std::to_string(c.weapon));
      EXPECT_TRUE(Active("ConfirmButton"));
      EXPECT_FALSE(Active("Lock" + std::to_string(c.weapon)));
    }
  }
}

TEST_F(WeaponScreen, BuyingTheStartingWeaponChargesNothing) {
  gdata->Coins = 100;
  gdata->CheckUnlockWeapon = {false, false, false, false, false};  // a record that lost weapon 0
  Enter(scenes::kWeaponSelection);
  EXPECT_FALSE(Active("UnlockButton")) << "weapon 0 is never offered for sale";
  // Called directly because the button is hidden and a press by name would be refused.
  H().Unlock();
  EXPECT_EQ(gdata->Coins, 100);
  EXPECT_FALSE(gdata->CheckUnlockWeapon[0]) << "buying never marks weapon 0";
  EXPECT_TRUE(gdata->IsWeaponOwned(0)) << "it is owned all the same";
  EXPECT_TRUE(Active("ConfirmButton"));
  EXPECT_FALSE(Active("UnlockButton"));
  EXPECT_FALSE(Active("Lock0"));
}

TEST_F(WeaponScreen, CarouselWrapsAndJumps) {
  Enter(scenes::kWeaponSelection);
  for (int i = 1; i < 5; ++i) {
    MustPress("RightButton");
    EXPECT_EQ(Shown(), i);
  }
  MustPress("RightButton");
  EXPECT_EQ(Shown(), 0) << "right from the last weapon wraps to the first";
  MustPress("LeftButton");
  EXPECT_EQ(Shown(), 4) << "left from the first goes to the last";
  MustPress("WeaponTab2");
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(Find("WeaponName")->GetComponent<dl::Text>()->text, SharedWeapons().weapons[2].title);
  EXPECT_EQ(Find("WeaponPrice")->GetComponent<dl::Text>()->text, std::to_string(Price(2)) + " COINS");
  // What the weapon does comes from its record, and changes with the weapon shown.
  const std::string sniper = Find("WeaponStats")->GetComponent<dl::Text>()->text;
  EXPECT_EQ(sniper, WeaponCaption::Stats(SharedWeapons().weapons[2]));
  MustPress("WeaponTab4");
  EXPECT_NE(Find("WeaponStats")->GetComponent<dl::Text>()->text, sniper);
}

// A weapon added to the data is on the screen: its model, its tab with a lock, in the carousel
// and for sale.
TEST_F(WeaponScreen, AWeaponAddedToTheDataIsSoldLikeTheOthers) {
  WeaponCatalog weapons = SharedWeapons();
  WeaponEntry pistol = weapons.weapons[1];
  pistol.name = "deagle";
  pistol.title = "DEAGLE";
  pistol.model = "pistol";
  pistol.price = 250;
  weapons.weapons.push_back(pistol);
  UseGameWeapons(weapons);
  struct Restore {
    ~Restore() { ForgetGameWeapons(); }
  } restore;
  gdata->Coins = 300;
  Enter(scenes::kWeaponSelection);
  EXPECT_EQ(Locks(), (std::vector<bool>{false, true, true, true, true, true}));
  MustPress("LeftButton");
  EXPECT_EQ(Shown(), 5) << "left from the first goes to the added last";
  EXPECT_EQ(Find("WeaponName")->GetComponent<dl::Text>()->text, "DEAGLE");
  MustPress("UnlockButton");
  EXPECT_TRUE(gdata->IsWeaponOwned(5));
  EXPECT_EQ(gdata->Coins, 50);
  EXPECT_FALSE(Active("Lock5"));
  MustPress("RightButton");
  EXPECT_EQ(Shown(), 0) << "and right from it wraps";
}

TEST(WeaponCaptionStats, DamageRoundsAMinuteAndMagazine) {
  struct Case {
    float damage, fireInterval;
    int magazine;
    const char* shown;
  };
  const Case cases[] = {
      {34.0f, 0.12f, 30, "DAMAGE 34   500 RPM   MAGAZINE 30"},
      {150.0f, 1.1f, 5, "DAMAGE 150   55 RPM   MAGAZINE 5"},
      {29.6f, 0.07f, 40, "DAMAGE 30   857 RPM   MAGAZINE 40"},
  };
  for (const Case& c : cases) {
    WeaponEntry w;
    w.damage = c.damage;
    w.fireInterval = c.fireInterval;
    w.magazine = c.magazine;
    EXPECT_EQ(WeaponCaption::Stats(w), c.shown);
  }
}

// Where each way off the screen leads, and what it leaves in the flow flags.
TEST_F(WeaponScreen, WaysOffTheScreen) {
  struct Case {
    const char* button;
    const char* scene;
    bool mainMenuToGuns;  // the next Play leads to the weapon screen again
    bool gunsToLevel;     // the next loading screen leads to level selection
  };
  const Case cases[] = {
      {"BackButton", scenes::kMainMenu, true, false},
      {"HomeButton", scenes::kMainMenu, false, true},  // flags untouched: Play then skips this screen
      {"ConfirmButton", scenes::kLoading, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The loading screen that led here set this flag for the next loading screen.
    GM().CheckGunSelectiontoLevel = true;
    // Set again for each row, since BackButton leaves the two flags the other way round and
    // HomeButton must show that it changes neither.
    GM().CheckMainMenutoGunSelection = false;
    Enter(scenes::kWeaponSelection);
    const int clicks = Clicks();
    MustPress(c.button);
    EXPECT_EQ(engine.activeScene(), c.scene);
    EXPECT_EQ(GM().CheckMainMenutoGunSelection, c.mainMenuToGuns);
    EXPECT_EQ(GM().CheckGunSelectiontoLevel, c.gunsToLevel);
    EXPECT_FALSE(GM().Firsttimecheck);
    EXPECT_EQ(Clicks(), clicks + 1);
  }
}

TEST_F(WeaponScreen, ConfirmRecordsTheWeaponButDoesNotSave) {
  // Weapon 2 has to be owned, or its tab would show UnlockButton in place of ConfirmButton.
  gdata->CheckUnlockWeapon = {true, false, true, false, false};
  Enter(scenes::kWeaponSelection);
  MustPress("WeaponTab2");
  MustPress("ConfirmButton");
  EXPECT_EQ(engine.activeScene(), scenes::kLoading);
  EXPECT_EQ(gdata->WeaponSelected, 2);
  // The choice gets a key of its own at once, apart from the record; -1 would mean that key was
  // missing.
  EXPECT_EQ(dl::Prefs::Get().GetInt("WeaponSelected", -1), 2);
  EXPECT_FALSE(Saved()) << "the record reaches storage with the next save";
}

TEST_F(WeaponScreen, LockedWeaponOffersBuyNotSelect) {
  Enter(scenes::kWeaponSelection);
  MustPress("WeaponTab3");
  // Press and not MustPress: the refusal is the expected result.
  EXPECT_EQ(Press("ConfirmButton"), dl::UiSystem::PressResult::Inactive);
  EXPECT_EQ(engine.activeScene(), scenes::kWeaponSelection);
}

TEST_F(WeaponScreen, NextAndLevelButtonGoOnWithoutConfirming) {
  Enter(scenes::kWeaponSelection);
  H().LevelButtonPressed(4);
  // A direct call skips the frame that Press runs, and the scene load happens only at a frame's
  // end.
  Frames(1);
  EXPECT_EQ(GM().SelectedWeapon, 4);
  // Going on this way sets the flow object's weapon but not the recorded one, which ConfirmButton
  // would have changed.
  EXPECT_EQ(gdata->WeaponSelected, 0);
  EXPECT_EQ(engine.activeScene(), scenes::kLoading);
}

}  // namespace

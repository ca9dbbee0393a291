/*
 * Drives a carousel that shows one weapon model at a time, with buttons to buy it or select it.
 * Start collects the models, clears the lock icons of owned weapons and switches to index 0. The
 * toggles hide the old model, change index, let WeaponSwitch set the buttons and lock icon, then
 * show the new model. Unlock and Confirm act on that same index: one updates ownership and coins
 * and asks for a save, the other stores the choice and leaves for the loading scene.
 */
#include "menus/WeaponSelectionHandler.h"

#include <algorithm>
#include <string>

#include "ads/MonetizationManager.h"
#include "core/AudioClipsSource.h"
#include "core/GameManager.h"
#include "core/PersistentDataManager.h"
#include "core/SceneNames.h"
#include "menus/MenuClick.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"

namespace {
// Returns a reference into GameManager's own data, so writes through it change the game's record.
// It is looked up at each use and not kept.
GameData& Record() {
  DL_ASSERT(GameManager::Instance && GameManager::Instance->Gdata,
            "the weapon screen needs GameManager and its GameData (the first scene brings them)");
  return *GameManager::Instance->Gdata;
}

template <class T>
T& At(std::vector<T>& list, int i, const char* what) {
  // The test for negative values comes before the cast, which would turn -1 into a huge index.
  DL_ASSERT(i >= 0 && static_cast<size_t>(i) < list.size(), what);
  return list[static_cast<size_t>(i)];
}
}  // namespace

// A handle that tests false is skipped, so a widget the scene does not supply needs no check at
// the call.
void WeaponSelectionHandler::SetActive(const dl::Handle<dl::GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}

void WeaponSelectionHandler::SetActive(const dl::Handle<dl::Button>& button, bool on) {
  if (button) button->gameObject()->SetActive(on);
}

void WeaponSelectionHandler::ShowCoins() {
  if (CoinText) CoinText->text = std::to_string(Record().Coins);
}

// Works on index as it stands at the call, so the old model must be hidden before index changes
// and the new one shown after.
void WeaponSelectionHandler::SetShown(bool on) {
  SetActive(At(weaponsList, index, "the weapon screen has no model for this weapon index"), on);
}

void WeaponSelectionHandler::Start() {
  if (MonetizationManager::instance) {
    MonetizationManager::instance->DestroyBanner();
    MonetizationManager::instance->HideBigBanner();
  }
  ShowCoins();

  // The order of the children decides which model belongs to which index, so it has to match the
  // order of coins and LockObjs.
  weaponsList.clear();
  for (dl::GameObject* child : gameObject()->children()) weaponsList.emplace_back(child);
  for (auto& w : weaponsList) SetActive(w, false);
  if (!weaponsList.empty()) SetActive(weaponsList.front(), true);

  if (AudioClipsSource::Instance)
    dl::AudioUtility::Instance().PlayBackgroundMusic(AudioClipsSource::Instance->MainMenuClip);

  // As many weapons as the screen sells (the price list's length).
  const int weaponCount = static_cast<int>(coins.size());
  // Replaces any value set on the component. The cap stops UnlockLevels from running past the
  // number of prices: a stored 9 with 5 prices gives 5.
  LvlUnlocked = std::min(Record().WeaponSelected, weaponCount);
  UnlockLevels();
  for (int j = 0; j < weaponCount; ++j) ChecklockWeapon(j);
  // Uses the ordinary switch so that index, buttons and model agree. It needs at least one model,
  // because SetShown looks up weaponsList[index].
  ToggleLeft(0);
  // Whatever the switch left: weapon 0 is always selectable.
  SetActive(select, true);
  SetActive(unlock, false);
}

void WeaponSelectionHandler::ToggleLeft(int value) {
  SetShown(false);
  index = value;
  WeaponSwitch();
  SetShown(true);
}

void WeaponSelectionHandler::ToggleRight() {
  SetShown(false);
  ++index;
  // Wraps by the number of models, not of prices: with 5 models, index 4 steps to 5 and becomes 0.
  if (index == static_cast<int>(weaponsList.size())) index = 0;
  WeaponSwitch();
  SetShown(true);
}

void WeaponSelectionHandler::WeaponSwitch() {
  PlayMenuClick();
  // An index without a price leaves the buttons and lock icons as the previous weapon set them.
  if (index >= static_cast<int>(coins.size()) || index < 0) return;
  const bool owned = Record().IsWeaponOwned(index);
  if (index == 0) {
    // The starting weapon's lock icon is never touched here.
    if (owned) {
      SetActive(select, true);
      SetActive(unlock, false);
    }
    return;
  }
  SetActive(select, owned);
  SetActive(unlock, !owned);
  SetActive(At(LockObjs, index, "LockObjs needs a lock icon for every weapon"), !owned);
}

// Can hide a lock icon but not bring one back; WeaponSwitch does both for weapons after the first.
void WeaponSelectionHandler::ChecklockWeapon(int value) {
  PlayMenuClick();
  if (Record().IsWeaponOwned(value))
    SetActive(At(LockObjs, value, "LockObjs needs a lock icon for every weapon"), false);
}

// With LvlUnlocked at 3 this hides lock icons 0 and 1 and enables level entries 1 and 2; at 1 or
// below it does nothing. Empty level entries, and those without a Button, are passed over.
void WeaponSelectionHandler::UnlockLevels() {
  for (int i = 1; i < LvlUnlocked; ++i) {
    SetActive(At(LockObjs, i - 1, "LockObjs needs a lock icon for every weapon"), false);
    auto& level = At(LevelObjs, i, "LevelObjs needs an entry below every LvlUnlocked");
    if (level) {
      if (auto* b = level->GetComponent<dl::Button>()) b->interactable = true;
    }
  }
}

// Takes the price without asking about ownership, relying on WeaponSwitch to hide the unlock
// button for an owned weapon. Coins equal to the price are enough: 500 coins buy a weapon at 500
// and leave 0.
void WeaponSelectionHandler::Unlock() {
  GameData& g = Record();
  const int price = At(coins, index, "coins needs a price for every weapon");
  if (price > g.Coins) {
    SetActive(noCoins, true);
  } else {
    // Index 0 is neither marked as owned nor charged here; its buttons and lock icon are still
    // updated below.
    if (index >= 1 && index < static_cast<int>(coins.size())) {
      g.SetWeaponOwned(index);
      g.Coins -= price;
    }
    SetActive(select, true);
    SetActive(unlock, false);
    SetActive(At(LockObjs, index, "LockObjs needs a lock icon for every weapon"), false);
  }
  ChecklockWeapon(index);
  ShowCoins();
  // Saved whether or not the purchase went through.
  if (PersistentDataManager::instance) PersistentDataManager::instance->SaveData();
}

void WeaponSelectionHandler::Confirm() {
  PlayMenuClick();
  // Stores the shown index without an ownership test; WeaponSwitch hiding the select button is
  // what holds back a locked weapon.
  Record().WeaponSelected = index;
  dl::Prefs::Get().SetInt("WeaponSelected", index);
  GameManager::Instance->ChangeScene(scenes::kLoading);
}

void WeaponSelectionHandler::Ok() {
  PlayMenuClick();
  SetActive(noCoins, false);
}

void WeaponSelectionHandler::NextButtonClick() {
  PlayMenuClick();
  GameManager::Instance->ChangeScene(scenes::kLoading);
}

void WeaponSelectionHandler::LevelButtonPressed(int val) {
  PlayMenuClick();
  // SelectedWeapon on GameManager is a different field from WeaponSelected in the game record,
  // which Confirm writes.
  GameManager::Instance->SelectedWeapon = val;
  NextButtonClick();
}

void WeaponSelectionHandler::BackButtonClick() {
  GameManager::Instance->LoadingCheckOff();
  // Set before the scene change is requested. Home goes to the same menu but leaves this flag
  // alone.
  GameManager::Instance->CheckMainMenutoGunSelection = true;
  PlayMenuClick();
  GameManager::Instance->ChangeScene(scenes::kMainMenu);
}

void WeaponSelectionHandler::Home() {
  PlayMenuClick();
  // Straight to the menu, flags untouched: the next Play goes to level selection.
  engine().LoadScene(scenes::kMainMenu);
}

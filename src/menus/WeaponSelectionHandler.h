#pragma once
// The weapon screen ("WeaponSelection"): a carousel of the weapon models (the children of this
// component's object), a lock icon per weapon not yet owned, the coin counter, a buy button that
// unlocks the weapon shown for its price and a select button that confirms it.
//
// The buttons call the public operations; ToggleLeft takes the weapon index as its argument.
// The game record is GameManager's. The scene must give five entries in LockObjs and coins, one
// model per weapon, and at least LvlUnlocked entries in LevelObjs.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class WeaponSelectionHandler : public dl::Component {
 public:
  std::vector<dl::Handle<dl::GameObject>> LockObjs;     // lock icon of each weapon
  std::vector<dl::Handle<dl::GameObject>> LevelObjs;    // buttons made interactable by UnlockLevels
  dl::Handle<dl::Button> select;                        // confirms the weapon shown
  dl::Handle<dl::Button> unlock;                        // buys the weapon shown
  std::vector<dl::Handle<dl::GameObject>> weaponsList;  // built at scene start
  int index = 0;
  std::vector<int> coins;  // price of each weapon
  std::vector<std::string> guns{"ak47", "m4", "sniper", "shotgun", "mp5"};
  dl::Handle<dl::GameObject> noCoins;  // the not-enough-coins message
  dl::Handle<dl::Text> CoinText;
  int LvlUnlocked = 1;

  void Start() override;

  void ToggleLeft(int value);
  void ToggleRight();
  void WeaponSwitch();
  void ChecklockWeapon(int value);
  void UnlockLevels();
  void Unlock();
  void Confirm();
  void Ok();
  void NextButtonClick();
  void LevelButtonPressed(int val);
  void BackButtonClick();
  void Home();

 private:
  void ShowCoins();
  void SetShown(bool on);  // the model of `index`
  static void SetActive(const dl::Handle<dl::GameObject>& obj, bool on);
  static void SetActive(const dl::Handle<dl::Button>& button, bool on);
};

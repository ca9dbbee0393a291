#include "bot/MenuPilot.h"

#include "bot/BotHands.h"
#include "platform/engine/Engine.h"

namespace bot {
namespace {
constexpr double kTapGap = 0.4;  // seconds between two taps
constexpr int kWeapons = 5;
}  // namespace

void MenuPilot::Reset(const std::string& scene) {
  scene_ = scene;
  lastTap_ = -1.0;
  weaponStep_ = 0;
  weaponTried_ = kWeapons - 1;
  levelTapped_ = false;
}

bool MenuPilot::Ready(dl::Engine& engine) {
  return lastTap_ < 0.0 || engine.time().realtime - lastTap_ >= kTapGap;
}

bool MenuPilot::TapNow(dl::Engine& engine, const std::string& name) {
  if (!BotHands::Tap(engine, name)) return false;
  lastTap_ = engine.time().realtime;
  return true;
}

void MenuPilot::Step(dl::Engine& engine, int level) {
  if (!Ready(engine)) return;
  // The campaign panel may open over any menu and cover its buttons; it closes like any panel.
  if (TapNow(engine, "CrossPromoCloseButton")) return;
  if (scene_ == "MainMenu") {
    TapNow(engine, "PlayButton");
  } else if (scene_ == "WeaponSelection") {
    StepWeaponScreen(engine);
  } else if (scene_ == "LevelSelection") {
    if (!levelTapped_) levelTapped_ = TapNow(engine, "Level" + std::to_string(level) + "Button");
  }
}

// From the best weapon down: pick the first one owned, or buy it when the purse allows (a refused
// purchase shows a message to dismiss). The starting weapon is always owned.
void MenuPilot::StepWeaponScreen(dl::Engine& engine) {
  if (TapNow(engine, "OkButton")) return;  // a message is up
  const std::string tab = "WeaponTab" + std::to_string(weaponTried_);
  switch (weaponStep_) {
    case 0:  // show the weapon
      if (TapNow(engine, tab) || weaponTried_ == 0) weaponStep_ = 1;
      return;
    case 1:  // owned: take it; for sale: try to buy it
      if (TapNow(engine, "ConfirmButton")) {
        weaponStep_ = 3;
        return;
      }
      if (TapNow(engine, "UnlockButton")) {
        weaponStep_ = 2;
        return;
      }
      weaponStep_ = 2;
      return;
    case 2:  // bought it, or go on to the next one down
      if (TapNow(engine, "ConfirmButton")) {
        weaponStep_ = 3;
        return;
      }
      if (weaponTried_ > 0) --weaponTried_;
      weaponStep_ = 0;
      return;
    default:
      return;
  }
}

}  // namespace bot

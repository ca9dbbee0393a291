#pragma once
namespace dl {
class Engine;
}

// "WeaponSelection": the weapon models turning on a stand in the middle of the view, the coin
// counter, a tab per weapon with its lock icon, arrows, buy and select, back and home, and the
// not-enough-coins message. Prices and titles come from data/weapons.json.
void BuildWeaponSelectionScene(dl::Engine& engine);

#pragma once
// The player's hands: numbers the weapons under it, shows the selected one and hides the rest,
// and carries the game's hook for hits on characters.
//
// At its start the holder numbers its weapons (weaponOrder, or its Weapon children in child
// order), asks chooseFirstWeapon (when set) for the first weapon and selects it when that weapon
// is carried, weapon 0 otherwise (which then counts as carried: it is the starting weapon).
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace dl {

class FpsInput;
class GameObject;
class FpsPlayer;
class Weapon;
struct WeaponHit;

class WeaponHolder : public Component {
 public:
  std::vector<Handle<Weapon>> weaponOrder;
  int firstWeapon = 0;
  std::function<int()> chooseFirstWeapon;
  // Every hit of the player's weapon on the NPC layer.
  std::function<void(const WeaponHit&)> onNpcHit;
  // Every shot of a firearm (not a melee swing), with where it was fired from: what may hear it.
  std::function<void(const glm::vec3& from)> onShotFired;
  // Whether the character a shot struck (the hit collider's object) is dead or dying. A shot that
  // lands plays hitSound, or killSound when it took the character down.
  std::function<bool(GameObject& struck)> targetDown;
  AudioClipPtr hitSound;
  AudioClipPtr killSound;
  // Found among the parents when empty.
  Handle<FpsPlayer> player;
  // While it answers true the weapons hold fire: the game's screen took the press (a click on a
  // button or a panel is not a shot).
  std::function<bool()> holdFire;

  int weaponCount() const { return static_cast<int>(weapons_.size()); }
  Weapon* weapon(int index) const;
  Weapon* currentWeapon() const { return weapon(current_); }
  int currentIndex() const { return current_; }
  // False (and nothing changes) for an index out of range or a weapon not carried.
  bool SelectWeapon(int index);
  // Marks a weapon carried and adds rounds to its reserve (a pickup).
  bool GiveWeapon(int index, int rounds = 0);
  // Puts every weapon away for good (the player died).
  void Holster();
  bool holstered() const { return holstered_; }
  // Whether the selected weapon may fire now: not holstered, the player alive with controls on,
  // the game not paused, and the screen not holding fire.
  bool CanFire() const;
  FpsPlayer* Player() const;
  const FpsInput* Input() const;

  void Start() override;

 private:
  void Number();
  std::vector<Handle<Weapon>> weapons_;
  int current_ = -1;
  bool holstered_ = false;
};

}  // namespace dl

#pragma once
// A weapon lying in the level: when the player walks into its trigger, the player's holder gets
// that weapon (and its rounds) and the pickup goes. A dropped weapon can also be told to vanish
// on its own after a while (DestroyAfter).
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"

namespace dl {

class GameObject;

class WeaponPickup : public Component {
 public:
  int weaponIndex = 0;  // in the player's weapon holder
  int rounds = 0;       // added to that weapon's reserve
  bool selectOnPickup = true;

  // Removes the pickup after `seconds` of game time, as a sequence on this component.
  Task DestroyAfter(float seconds);
  void StartDestroyAfter(float seconds) { StartCoroutine(DestroyAfter(seconds)); }

  bool pickedUp() const { return pickedUp_; }
  void OnTriggerEnter(GameObject& other) override;

 private:
  bool pickedUp_ = false;
};

}  // namespace dl

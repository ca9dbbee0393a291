#pragma once
// A food item lying in the level. Eat() retires it 3 s of game time later: its sphere collider
// goes off and its first child (the food you see) disappears. The player eats it by walking
// into it: the item's sphere collider is a trigger, and the player's body entering it calls Eat.
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"

class FoodInteraction : public dl::Component {
 public:
  void Eat();
  int timesEaten() const { return eaten_; }

  void OnTriggerEnter(dl::GameObject& other) override;

 private:
  dl::Task Retire();
  int eaten_ = 0;
};

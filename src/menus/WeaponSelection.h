#pragma once
// A plain weapon carousel without coins or locks: the children of its object are the models;
// Confirm remembers the one shown and goes straight to level selection.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class WeaponSelection : public dl::Component {
 public:
  std::vector<dl::Handle<dl::GameObject>> weaponsList;  // built at scene start
  int index = 0;

  void Start() override;

  void ToggleLeft();
  void ToggleRight();
  void Confirm();

 private:
  void Show(bool on);
};

#pragma once
// The weapon screen's caption: the title of the weapon shown, its price while it is not owned,
// and what it does from its record (damage per shot, rounds a minute, magazine). Follows the
// carousel after every frame.
#include <string>
#include <vector>

#include "menus/WeaponCatalog.h"
#include "menus/WeaponSelectionHandler.h"
#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

class WeaponCaption : public dl::Component {
 public:
  dl::Handle<WeaponSelectionHandler> handler;
  dl::Handle<dl::Text> nameText;
  dl::Handle<dl::Text> priceText;
  dl::Handle<dl::Text> statsText;
  std::vector<WeaponEntry> weapons;

  WeaponCaption() { Think(dl::ThinkLateUpdate); }
  void LateUpdate() override;
  // "DAMAGE 34   500 RPM   MAGAZINE 30"
  static std::string Stats(const WeaponEntry& w);
};

#pragma once
// The weapon screen's caption: the title of the weapon shown and, while it is not owned, its
// price. Follows the carousel after every frame.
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
  std::vector<WeaponEntry> weapons;

  WeaponCaption() { Think(dl::ThinkLateUpdate); }
  void LateUpdate() override;
};

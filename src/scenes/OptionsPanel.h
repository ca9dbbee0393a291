#pragma once
// The options screen's panel ("Controls & display"), opened from the settings panel: three
// pages (display and sound, keys, game pad) on a card that keeps clear of the banners.
#include "scenes/MainMenuPanels.h"

namespace mainmenu {

// Builds the panel (closed) on the canvas and returns its root.
dl::GameObject* BuildOptionsPanel(Build& b);

}  // namespace mainmenu

#pragma once
// Pictures of the loading screen and the main menu, drawn in code once per run: the night-sky
// backdrop, a ruined skyline, a blood moon and the loading spinner's ring. The skyline, moon and
// ring are white on transparent, to be tinted by their image's colour.
#include <memory>

namespace dl {
class Sprite;
}

namespace mainmenuart {
std::shared_ptr<dl::Sprite> NightSky();  // dark red at the horizon to near black above
std::shared_ptr<dl::Sprite> Skyline();
std::shared_ptr<dl::Sprite> Moon();
std::shared_ptr<dl::Sprite> SpinnerRing();  // a three-quarter ring with a fading tail
}  // namespace mainmenuart

#pragma once
// The level scene's surfaces, painted in code once per run: greyscale patterns that the level's
// colours tint (ground, paving, walls with windows, ribbed steel) and the HUD's small pictures.
#include <memory>
#include <string_view>

namespace dl {
class Texture;
class Sprite;
}  // namespace dl

namespace levelart {
std::shared_ptr<dl::Texture> GroundNoise();  // soil, grass, asphalt speckle
std::shared_ptr<dl::Texture> Paving();       // slabs with dark joints
// A wall texture for a building look ("brick", "shop", "motel", "hospital", "warehouse",
// "container", ...); null for a plain surface.
std::shared_ptr<dl::Texture> Facade(std::string_view look);
// Metres of wall one repeat of the facade covers (x across, y up).
float FacadeTile(std::string_view look);
std::shared_ptr<dl::Sprite> Crosshair();
std::shared_ptr<dl::Sprite> HitMarker();
std::shared_ptr<dl::Sprite> PauseIcon();
std::shared_ptr<dl::Sprite> Heart();
// Clear in the middle, rising to full at the edges and corners: tinted red for a hit taken, dark
// for low health.
std::shared_ptr<dl::Sprite> EdgeVignette();
// A curved wedge above the centre, pointing up: turned to where a hit came from.
std::shared_ptr<dl::Sprite> HurtArrow();
}  // namespace levelart

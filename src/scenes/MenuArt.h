#pragma once
// Small pictures of the front-end screens, drawn in code once per run: a padlock, a coin and a
// play triangle. Each is a white-and-grey sprite meant to be tinted by its image's colour.
#include <memory>

namespace dl {
class Sprite;
}

namespace menuart {
std::shared_ptr<dl::Sprite> Padlock();
std::shared_ptr<dl::Sprite> Coin();
std::shared_ptr<dl::Sprite> PlayTriangle();
}  // namespace menuart

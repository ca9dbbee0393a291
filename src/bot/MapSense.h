#pragma once
// What the HUD's mini-map shows the player: the red dots of the enemies inside its square around
// the player. A player with nothing in sight glances at it to know which way to go; so does the
// bot, and it reads no more than the square shows.
#include <vector>

#include <glm/glm.hpp>

namespace dl {
class Engine;
}

namespace bot {

// World positions (x and z; y as the dot is drawn) of the enemy dots the mini-map shows now;
// empty when no mini-map shows.
std::vector<glm::vec3> MapDots(dl::Engine& engine);

}  // namespace bot

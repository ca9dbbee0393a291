#pragma once
// What the bot can see, read fresh every frame: the HUD's labels and bars as the screen shows
// them, and the world through the player's eye. Enemies count as seen only inside the eye's view
// and with nothing between the eye and them, as a person at the screen would see them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace dl {
class Engine;
class GameObject;
class Text;
}  // namespace dl

namespace bot {

// The first shown object of that name, or nullptr.
dl::GameObject* ShownObject(dl::Engine& engine, std::string_view name);
// The text of a shown label of that name; empty when none shows.
std::string ShownText(dl::Engine& engine, std::string_view name);
// The leading whole number of a label ("12 / 90" -> 12); nullopt when it starts with none.
std::optional<int> LeadingNumber(std::string_view text);
// Seconds of a "mm:ss" label; nullopt when it reads otherwise.
std::optional<int> ClockSeconds(std::string_view text);

struct Hud {
  std::optional<int> secondsLeft;  // the timer
  int kills = 0, killTarget = 0;   // "KILLS 3 / 4"
  float health = 1.0f;             // the health bar's fill, 0..1
  std::optional<int> ammo;         // rounds in the magazine; nullopt while reloading or unknown
  bool reloading = false;
};
Hud ReadHud(dl::Engine& engine);

struct Eye {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 feet{0.0f};    // the player's body, for walking
  float yaw = 0.0f;        // degrees about world up, atan2(forward.x, forward.z)
  float elevation = 0.0f;  // degrees above the horizon
};
std::optional<Eye> ReadEye(dl::Engine& engine);

struct SeenEnemy {
  glm::vec3 aim{0.0f};  // the middle of the body
  float distance = 0.0f;
};
// Enemies in view (within the half angles of the view) with a clear line from the eye.
std::vector<SeenEnemy> SeeEnemies(dl::Engine& engine, const Eye& eye, float halfWidthDegrees = 52.0f,
                                  float halfHeightDegrees = 36.0f, float range = 90.0f);

float YawOf(glm::vec3 direction);
float ElevationOf(glm::vec3 direction);
// a - b wrapped to -180..180.
float AngleDelta(float a, float b);

}  // namespace bot

#pragma once
// The levels as content (data/levels.json): how many there are ("levelCount", which the list
// must match), and per level its time limit, objective, kill target, how many of its enemy
// group wake when it starts, where the player starts, its scenery (ground, streets, buildings,
// cover, decor, the light with its curve, the sky and fog, waypoints), its enemy group and its
// pickups. The weapons are data/weapons.json's (WeaponCatalog).
//
// Loading checks everything the level scene relies on and stops at the first fault with one line
// that names the level and the field ("level 4: time: must be a whole number of seconds above 0
// (got 12.5)"). The game refuses to start on such a file (exit status 2) rather than index past a
// list or hand the timer a limit it can never reach.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/AnimationCurve.h"

namespace leveldata {

// The most levels a file may hold: the level-selection screen's grid has room for 20.
inline constexpr int kMaxLevels = 20;

// Bounds on what a level file may hold. Every number is checked against its range before it is
// narrowed (a double beyond a float's range becomes infinity; beyond an int's, undefined), and
// every list is capped: the physics broadphase and the navigation bake grow with the solids, and
// each enemy costs a figure, an agent and a brain.
namespace limits {
inline constexpr std::size_t kMaxFileBytes = 4u << 20;
inline constexpr double kMaxCoordinate = 1000.0;  // metres from the level's centre, any axis
inline constexpr double kMaxYaw = 720.0;          // degrees either way
inline constexpr double kGroundSlack = 0.5;       // metres: how far off y 0 a standing point may be
inline constexpr std::size_t kMaxStreets = 64, kMaxSolids = 256, kMaxDecor = 512, kMaxWaypoints = 64,
                             kMaxGroup = 64, kMaxProps = 64, kMaxCurveKeys = 256;
inline constexpr int kMaxMagazine = 1000, kMaxReserve = 100000;
}  // namespace limits

struct Box {                 // a solid block standing on the ground
  glm::vec3 position{0.0f};  // centre of its footprint at ground level (y = its base)
  glm::vec3 size{1.0f};
  float yaw = 0.0f;
  glm::vec4 color{1.0f};
  std::string look;  // "" plain; buildings: "brick", "concrete", "shop", "warehouse"
};

struct Strip {  // a flat surface on the ground: a street, a path, a platform's paving
  glm::vec2 center{0.0f};
  glm::vec2 size{1.0f};
  float yaw = 0.0f;
  glm::vec4 color{1.0f};
  bool markings = false;  // dashed centre line
};

struct Decor {       // a scenery piece from the prop set, solid unless it is a lamp's glow
  std::string kind;  // a kind of the art's prop shapes (art::PropShapes)
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
};

struct KeyLight {                  // the level's key light (sun or moon) and how its intensity moves
  glm::vec2 angles{50.0f, 30.0f};  // pitch and yaw in degrees
  glm::vec4 color{1.0f};
  dl::AnimationCurve curve;  // sampled on 0..1 over one period
  float period = 1.0f;       // seconds (GraphScaleX)
  float divisor = 1.0f;      // GraphScaleY
};

struct Atmosphere {
  glm::vec4 skyTop{0.3f, 0.42f, 0.58f, 1.0f};
  glm::vec4 skyHorizon{0.66f, 0.7f, 0.7f, 1.0f};
  glm::vec4 fogColor{0.56f, 0.6f, 0.62f, 1.0f};
  float fogDensity = 0.012f;
  glm::vec4 ambientSky{0.45f, 0.5f, 0.58f, 1.0f};
  glm::vec4 ambientGround{0.22f, 0.2f, 0.18f, 1.0f};
  float ambientIntensity = 1.0f;
};

struct Enemy {
  std::string kind;  // a kind of data/enemies.json
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  std::string name;
};

struct Pickup {
  std::string kind;
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
};

struct Level {
  int number = 0;  // 1-based
  std::string name;
  int time = 0;  // whole seconds
  std::string objective;
  int killTarget = 0;
  int enemiesWoken = 0;  // the first this many of the group wake when the level starts
  glm::vec3 spawn{0.0f};
  float spawnYaw = 0.0f;
  glm::vec2 groundSize{60.0f};
  glm::vec4 groundColor{0.3f, 0.3f, 0.3f, 1.0f};
  std::vector<Strip> streets;
  std::vector<Box> buildings;
  std::vector<Box> cover;
  std::vector<Decor> decor;
  KeyLight light;
  Atmosphere atmosphere;
  std::vector<glm::vec3> waypoints;
  std::vector<Enemy> enemies;  // EnemyMode1 (levels 1-5) or EnemyMode2 (levels 6-10)
  std::vector<Pickup> props;

  bool usesFirstGroup() const { return number <= 5; }
  const char* groupName() const { return usesFirstGroup() ? "EnemyMode1" : "EnemyMode2"; }
};

struct LevelSet {
  std::vector<Level> levels;  // levelCount of them (1 to kMaxLevels), in order
};

// What the loader accepts beyond its own checks: the enemy and pickup kinds the scene can build.
struct Kinds {
  std::function<bool(std::string_view)> enemy;
  std::function<bool(std::string_view)> zombie;  // counts on the zombie counter (the kill target's)
  std::function<bool(std::string_view)> pickup;
};

// Decor kinds are the art's prop shapes (art::PropShapes).
bool IsKnownDecorKind(std::string_view kind);
// The solid footprint of a decor piece (for collision and the navigation mesh); zero for none.
glm::vec3 DecorSize(std::string_view kind);
// Whether a point stands on the level's open ground: inside the ground and outside every
// building, cover block and solid decor piece by `clearance` metres.
bool OnWalkableArea(const Level& level, const glm::vec3& point, float clearance);

std::optional<LevelSet> Parse(const std::string& text, const Kinds& kinds, std::string* error);
std::optional<LevelSet> LoadFile(const std::string& path, const Kinds& kinds, std::string* error);

}  // namespace leveldata

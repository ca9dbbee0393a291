// Fuzzes the level file (data/levels.json) through the loader the game checks it with at start-up.
// Any text is accepted or refused with one line naming the fault, never a crash; a file that is
// accepted holds everything the level scene relies on: ten levels in order with a time to reach,
// enough enemies for each level to wake and a kill target those enemies can meet.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scenes/GameplayScene.h"
#include "scenes/LevelData.h"

namespace {
bool Finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void CheckLevel(const leveldata::Level& l, int number, const leveldata::Kinds& kinds) {
  if (l.number != number || l.time <= 0 || l.killTarget <= 0 || !Finite(l.spawn)) std::abort();
  const int woken = leveldata::EnemiesWoken(number);
  if (woken <= 0 || static_cast<int>(l.enemies.size()) < woken) std::abort();
  int zombies = 0;
  for (int i = 0; i < woken; ++i) {
    if (!Finite(l.enemies[i].position)) std::abort();
    if (!kinds.enemy(l.enemies[i].kind)) std::abort();
    zombies += kinds.zombie(l.enemies[i].kind);
  }
  // Zombies count towards the target; a level that wakes none counts its armed enemies instead.
  if (zombies > 0 ? l.killTarget > zombies : l.killTarget != woken) std::abort();
  for (float t : {0.0f, 0.5f, 1.0f})
    if (!std::isfinite(l.light.curve.Evaluate(t))) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const leveldata::Kinds kinds = BuildableKinds();  // what the level scene can build
  std::string error;
  const auto set = leveldata::Parse(text, kinds, &error);
  if (!set) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (!error.empty() || set->levels.size() != leveldata::kLevelCount) std::abort();
  for (int i = 0; i < leveldata::kLevelCount; ++i) CheckLevel(set->levels[i], i + 1, kinds);
  return 0;
}

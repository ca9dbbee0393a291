// Fuzzes the level file (data/levels.json) through the loader the game checks it with at start-up.
// Any text is accepted or refused with one line naming the fault, never a crash; a file that is
// accepted holds everything the level scene relies on, within the loader's own limits: its
// levels in order with a time to reach, enough enemies for each level to wake, standing on the
// ground, and a kill target those enemies can meet; every number finite and in range, every list
// within its cap.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/GameplayScene.h"
#include "scenes/LevelData.h"

namespace {
using namespace leveldata::limits;

void Require(bool holds) {
  if (!holds) std::abort();
}

bool Bounded(float v) {
  return std::isfinite(v) && std::abs(v) <= kMaxCoordinate;
}
template <int N>
bool Bounded(const glm::vec<N, float>& v) {
  for (int i = 0; i < N; ++i)
    if (!Bounded(v[i])) return false;
  return true;
}
bool Yaw(float y) {
  return std::isfinite(y) && std::abs(y) <= kMaxYaw;
}
bool OnGround(const glm::vec3& p) {
  return Bounded(p) && std::abs(p.y) <= kGroundSlack;
}
template <class T>
bool Capped(const std::vector<T>& list, std::size_t most) {
  return list.size() <= most;
}

void CheckScenery(const leveldata::Level& l) {
  Require(Capped(l.streets, kMaxStreets) && Capped(l.buildings, kMaxSolids) && Capped(l.cover, kMaxSolids) &&
          Capped(l.decor, kMaxDecor) && Capped(l.waypoints, kMaxWaypoints) && Capped(l.props, kMaxProps));
  for (const auto& s : l.streets)
    Require(Bounded(s.center) && Bounded(s.size) && s.size.x > 0 && s.size.y > 0 && Yaw(s.yaw));
  for (const auto* boxes : {&l.buildings, &l.cover})
    for (const auto& b : *boxes)
      Require(Bounded(b.position) && Bounded(b.size) && b.size.x > 0 && b.size.y > 0 && b.size.z > 0 &&
              Yaw(b.yaw));
  for (const auto& d : l.decor) Require(Bounded(d.position) && Yaw(d.yaw));
  for (const auto& w : l.waypoints) Require(Bounded(w));
  for (const auto& p : l.props) Require(Bounded(p.position) && Yaw(p.yaw));
  Require(l.groundSize.x > 0 && l.groundSize.y > 0 && l.groundSize.x <= 400 && l.groundSize.y <= 400);
  Require(l.light.period > 0 && std::isfinite(l.light.period) && l.light.divisor > 0 &&
          std::isfinite(l.light.divisor));
  for (float t : {0.0f, 0.5f, 1.0f}) Require(std::isfinite(l.light.curve.Evaluate(t)));
  Require(l.atmosphere.fogDensity >= 0 && l.atmosphere.fogDensity <= 1);
}

void CheckLevel(const leveldata::Level& l, int number, const leveldata::Kinds& kinds) {
  Require(l.number == number && l.time > 0 && l.killTarget > 0);
  Require(OnGround(l.spawn) && Yaw(l.spawnYaw) && leveldata::OnWalkableArea(l, l.spawn, 0.0f));
  const int woken = l.enemiesWoken;
  Require(woken > 0 && static_cast<int>(l.enemies.size()) >= woken && Capped(l.enemies, kMaxGroup));
  int zombies = 0;
  for (const auto& e : l.enemies) {
    Require(OnGround(e.position) && Yaw(e.yaw) && kinds.enemy(e.kind));
    Require(leveldata::OnWalkableArea(l, e.position, 0.0f));
  }
  for (int i = 0; i < woken; ++i) zombies += kinds.zombie(l.enemies[static_cast<size_t>(i)].kind);
  // Zombies count towards the target; a level that wakes none counts its armed enemies instead.
  Require(zombies > 0 ? l.killTarget <= zombies : l.killTarget == woken);
  CheckScenery(l);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const leveldata::Kinds kinds = BuildableKinds();  // what the level scene can build
  std::string error;
  const auto set = leveldata::Parse(text, kinds, &error);
  if (!set) {
    Require(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  const size_t count = set->levels.size();
  Require(error.empty() && count >= 1 && count <= static_cast<size_t>(leveldata::kMaxLevels));
  for (size_t i = 0; i < count; ++i) CheckLevel(set->levels[i], static_cast<int>(i) + 1, kinds);
  return 0;
}

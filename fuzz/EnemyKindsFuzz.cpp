// Fuzzes the enemy kinds file (data/enemies.json) through the loader the game checks it with at
// start-up. Any text is accepted or refused with one line naming the fault, never a crash; a file
// that is accepted holds named kinds within the loader's limits, each with every number finite,
// above 0 and in range, a zombie's catch inside its chase, and the kill counter its archetype's
// death raises.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scenes/EnemyKinds.h"

namespace {
using namespace enemykinds;
using namespace enemykinds::limits;

void Require(bool holds) {
  if (!holds) std::abort();
}

bool In(float v, double most) {
  return std::isfinite(v) && v > 0.0f && v <= most;
}

Counter CounterOf(Archetype a) {
  return a == Archetype::kZombie    ? Counter::kZombies
         : a == Archetype::kShooter ? Counter::kShooters
                                    : Counter::kNone;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto table = Parse(text, &error);
  if (!table) {
    Require(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  Require(!table->empty() && table->size() <= kMaxKinds);
  for (const auto& [name, k] : *table) {
    Require(!name.empty());
    Require(k.counter == CounterOf(k.archetype));
    Require(In(k.walkSpeed, kMaxSpeed) && In(k.runSpeed, kMaxSpeed));
    Require(In(k.chaseRadius, kMaxDistance) && In(k.catchRadius, kMaxDistance) &&
            In(k.attackRange, kMaxDistance) && In(k.stopDistance, kMaxDistance) &&
            In(k.shootingRange, kMaxDistance) && In(k.gunRange, kMaxDistance));
    Require(In(k.attackDamage, kMaxDamage) && In(k.attackInterval, kMaxInterval) &&
            In(k.hitPoints, kMaxHitPoints));
    Require(k.archetype != Archetype::kZombie || k.catchRadius < k.chaseRadius);
  }
  return 0;
}

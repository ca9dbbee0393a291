#pragma once
// The enemy kinds as content (data/enemies.json): each kind name a level's enemy group may use,
// mapped to the archetype that drives it, its tuning, its look and the counter its kill goes to.
//
//   zombie   EnemyScript: walks the waypoints, runs at the player within chaseRadius, swings
//            within catchRadius; its kill counts on EnemyHandler.enemykiled ("zombies").
//   shooter  AiScript: runs at the player, stops stopDistance short and fires within
//            shootingRange; its kill counts on GamePlayHandler.EnemyKilledCounter ("shooters").
//   gunman   the kit's NPC brain; it dies as a ragdoll, which counts no kill ("none").
//
// The counter follows from the archetype (the archetype's death raises it); the file says it so
// that a reader of the content sees which kills make a level's target, and a record that claims
// another counter is refused rather than silently counted elsewhere.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace enemykinds {

// Bounds of the file: what the loader accepts at most.
namespace limits {
inline constexpr std::size_t kMaxFileBytes = 1u << 20;
inline constexpr std::size_t kMaxKinds = 64;
inline constexpr double kMaxDistance = 1000.0;  // metres: radii and ranges
inline constexpr double kMaxSpeed = 50.0;       // metres per second
inline constexpr double kMaxDamage = 10000.0, kMaxInterval = 600.0, kMaxHitPoints = 1e6;
}  // namespace limits

enum class Archetype { kZombie, kShooter, kGunman };
enum class Look { kZombie, kSoldier };
enum class Counter { kZombies, kShooters, kNone };

struct EnemyKind {
  Archetype archetype = Archetype::kZombie;
  Look look = Look::kZombie;
  Counter counter = Counter::kZombies;
  float walkSpeed = 1.0f;  // m/s; zombies patrol at it
  float runSpeed = 2.8f;   // m/s; zombies chase and armed enemies run at it
  float chaseRadius = 18.0f;
  float catchRadius = 2.0f;  // zombies: from the feet to the middle of the player's capsule
  float attackDamage = 10.0f;
  float attackInterval = 1.5f;  // gunman: seconds between shots (a zombie's is its swing)
  float attackRange = 18.0f;    // gunman: how far it shoots
  float hitPoints = 100.0f;
  float stopDistance = 7.0f;    // shooter: stands this far from the player
  float shootingRange = 40.0f;  // shooter: fires only within it
  float gunRange = 60.0f;       // shooter: how far its shot reaches
  float hearingRadius = 0.0f;   // zombie: runs to a shot of the player's fired this near; 0: deaf
  float bodyStayTime = 15.0f;   // zombie: seconds its dead body lies before it is removed
};

using KindTable = std::map<std::string, EnemyKind, std::less<>>;

// Stops at the first fault with one line naming the kind and the field
// ("kind \"runner\": runSpeed: must be above 0").
std::optional<KindTable> Parse(const std::string& text, std::string* error);

// data/enemies.json, read once; null (and the fault in `error`) when it is unreadable or wrong.
const KindTable* GameEnemyKinds(std::string* error = nullptr);
// The named kind of GameEnemyKinds, or null.
const EnemyKind* FindEnemyKind(std::string_view name);

}  // namespace enemykinds

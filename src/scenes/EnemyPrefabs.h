#pragma once
// The level's enemies, built from an entry of a level's enemy group. Its kind names a record of
// data/enemies.json (EnemyKinds.h), whose archetype picks the components, whose tuning fills
// their fields and whose look picks the figure. Each is built inactive (the level's
// GamePlayHandler wakes it) and stands on the navigation mesh.
//
//   zombie archetype   (shipped "zombie", "runner") EnemyScript with CharacterDamage: walks the
//                      waypoints, hunts the player within chaseRadius, swings within catchRadius
//                      (the blow lands as the arms come down). Counts on EnemyHandler.enemykiled.
//   shooter archetype  an armed soldier (AiScript): runs at the player, stops stopDistance short,
//                      and fires a hitscan shot as its fire permission comes on within
//                      shootingRange. Counts on GamePlayHandler.EnemyKilledCounter.
//   gunman archetype   a soldier moved by the kit's NPC brain, whose limbs fall as a ragdoll and
//                      who drops his rifle as a pickup. A ragdoll death counts no kill: never part
//                      of a level's target.
//
// Zombies are tagged "Enemy": a hit on the general road (arrows, explosions) takes a flat 50,
// so any of those reaches a brainless zombie; the player's weapon takes its own damage.
// Building the first enemy for a player also routes the player's weapon hits into combat.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"
#include "scenes/EnemyKinds.h"

struct EnemySpawn {  // one entry of a level's enemy group, as read from data/levels.json
  std::string kind;  // a kind of data/enemies.json
  glm::vec3 position{0.0f};
  float yawDegrees = 0.0f;
  std::string name;  // object name, e.g. "zombie 3" ("zombie 7" has fixed speeds)
};

struct EnemyWiring {
  dl::Handle<dl::GameObject> player;    // the player body (objectToChase / target)
  dl::Handle<dl::Text> killCountLabel;  // HUD label beside "/ N" (CharacterDamage.enemyCount)
};

// Whether data/enemies.json lists the kind.
bool IsKnownEnemyKind(std::string_view kind);
// Whether a kill of this kind counts on the zombie counter (enemykiled).
bool CountsAsZombie(std::string_view kind);

// Builds one enemy, INACTIVE (GamePlayHandler wakes it), positioned on the navmesh. Null (and a
// log line) for a kind data/enemies.json does not list.
dl::GameObject* BuildEnemy(dl::Engine& engine, const EnemySpawn& spawn, const EnemyWiring& wiring);
// The same with the kind's record given (spawn.kind only names the object's kind).
dl::GameObject* BuildEnemy(dl::Engine& engine, const EnemySpawn& spawn, const EnemyWiring& wiring,
                           const enemykinds::EnemyKind& kind);

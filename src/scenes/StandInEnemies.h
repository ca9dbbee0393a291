#pragma once
// Stand-in enemies and pickups for the level scene until the combat prefabs are in: a figure
// with a capsule on the NPC layer that walks to the player over the navigation mesh once it sees
// it, strikes (zombies) or shoots (armed enemies) for 10, and dies after a few hits, counting its
// kill where the level expects it. Same shape as the combat prefabs' interface.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace standin {

struct EnemySpawn {
  std::string kind;
  glm::vec3 position{0.0f};
  float yawDegrees = 0.0f;
  std::string name;
};
struct EnemyWiring {
  dl::Handle<dl::GameObject> player;
  dl::Handle<dl::Text> killCountLabel;
};
struct PropSpawn {
  std::string kind;
  glm::vec3 position{0.0f};
  float yawDegrees = 0.0f;
};

bool IsKnownEnemyKind(std::string_view kind);
bool IsKnownPropKind(std::string_view kind);
dl::GameObject* BuildEnemy(dl::Engine& engine, const EnemySpawn& spawn, const EnemyWiring& wiring);
dl::GameObject* BuildProp(dl::Engine& engine, const PropSpawn& spawn, const dl::Handle<dl::GameObject>& player);
// The player's weapon hit something on the NPC layer: a stand-in enemy takes the damage.
void OnPlayerHit(dl::GameObject* hit, float damage);

}  // namespace standin

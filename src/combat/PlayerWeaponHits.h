#pragma once
// What a hit of the player's weapon on the NPC layer does, in this order: an armed enemy
// (AiScript) takes EnemyDamage; else a character with CharacterDamage takes ApplyplayerDamage
// (the weapon's damage, the shot's direction, the hit point, the weapon as attacker); else the
// kit's weapon hands the hit to the body-part relay on the collider when its brain is on.
// Characters are built so that a collider with a relay carries neither component.
//
// Every shot of the player's firearm is also heard: each awake zombie within its hearing
// radius of where it was fired runs there (EnemyScript::HearGunfire).
#include <glm/glm.hpp>

namespace dl {
class Engine;
class GameObject;
class WeaponHolder;
struct WeaponHit;
}  // namespace dl

// Installs the road and the hearing on the player's weapon holder (replacing earlier hooks), and the
// test the weapon's hit and kill confirmations ask of what a shot struck.
void RoutePlayerWeaponHits(dl::WeaponHolder& holder);
// A shot fired at `from`, told to every awake zombie; how many heard it.
int HearGunfire(dl::Engine& engine, const glm::vec3& from);
// One hit; true when AiScript or CharacterDamage took it.
bool OnPlayerWeaponHit(const dl::WeaponHit& hit);
// Whether the character a shot struck (by its armed-enemy health, its hit points, or those of the
// character its body part belongs to) is dead or dying.
bool IsDown(dl::GameObject& struck);

#pragma once
// What a hit of the player's weapon on the NPC layer does, in this order: an armed enemy
// (AiScript) takes EnemyDamage; else a character with CharacterDamage takes ApplyplayerDamage
// (the weapon's damage, the shot's direction, the hit point, the weapon as attacker); else the
// kit's weapon hands the hit to the body-part relay on the collider when its brain is on.
// Characters are built so that a collider with a relay carries neither component.
namespace dl {
class WeaponHolder;
struct WeaponHit;
}  // namespace dl

// Installs the road on the player's weapon holder (replacing any earlier hook).
void RoutePlayerWeaponHits(dl::WeaponHolder& holder);
// One hit; true when AiScript or CharacterDamage took it.
bool OnPlayerWeaponHit(const dl::WeaponHit& hit);

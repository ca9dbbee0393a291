#pragma once
// Layers the first-person kit relies on. Scenes put the player's capsule on kPlayerLayer and every
// collider a player's shot should reach as a character (bodies, body parts) on kNpcLayer.
#include <cstdint>

#include "platform/physics/PhysicsTypes.h"

namespace dl {

constexpr int kPlayerLayer = 11;
constexpr int kNpcLayer = 13;

// What the player's capsule collides with and what the player's shots see: everything but the
// player itself and the "Ignore Raycast" layer.
constexpr uint32_t kPlayerCollisionMask = kDefaultRaycastLayers & ~LayerBit(kPlayerLayer);

}  // namespace dl

#pragma once
// Plain types shared by the physics components and queries: layers and masks, force modes,
// axis freezes and the result of a cast.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Handle.h"

namespace dl {

class Collider;
class GameObject;
class Rigidbody;

// Objects carry a layer 0..31 (GameObject::layer); masks have one bit per layer.
constexpr int kLayerCount = 32;
constexpr int kDefaultLayer = 0;
constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t LayerBit(int layer) {
  return 1u << static_cast<uint32_t>(layer);
}
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// What a cast sees when its caller names no mask: everything but the "Ignore Raycast" layer.
constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~LayerBit(kIgnoreRaycastLayer);

// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

enum class ForceMode {
  Force,           // newtons, spread over the next step
  Acceleration,    // like Force, ignoring mass
  Impulse,         // newton-seconds, changes velocity at once
  VelocityChange,  // like Impulse, ignoring mass
};

// Axis freezes of a rigid body, combinable as bits.
enum RigidbodyConstraints : uint32_t {
  FreezeNone = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

// One hit of a ray or sphere cast. The handles read empty once their targets are destroyed.
struct RaycastHit {
  glm::vec3 point{0.0f};   // on the surface that was hit
  glm::vec3 normal{0.0f};  // of that surface, unit length
  float distance = 0.0f;   // along the cast direction from its origin
  Handle<Collider> collider;
  Handle<Rigidbody> rigidbody;  // the body the collider belongs to, if any
  Handle<GameObject> gameObject;
};

}  // namespace dl

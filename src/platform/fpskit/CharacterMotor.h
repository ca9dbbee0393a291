#pragma once
// Moves an upright capsule through the physics world without being a rigid body: the player's
// body. Each Move sweeps the capsule along the wanted displacement, stops a skin's width short of
// what it meets and slides along it, climbs steps up to stepOffset, walks slopes up to
// slopeLimit and treats steeper ones as walls, and keeps to the ground when walking down.
//
// The object needs a CapsuleCollider standing along Y; its centre and size are read each move.
// Give it a kinematic Rigidbody too, so that triggers see the body enter; NPC shots find the
// capsule either way. Casts ignore triggers and the layers outside collisionMask, which must
// leave out the body's own layer.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/fpskit/FpsLayers.h"

namespace dl {

class CapsuleCollider;
class PhysicsWorld;

enum CollisionFlags : uint8_t {
  CollidedNone = 0,
  CollidedSides = 1,
  CollidedAbove = 2,
  CollidedBelow = 4,
};

class CharacterMotor : public Component {
 public:
  float skinWidth = 0.02f;
  float stepOffset = 0.35f;
  float slopeLimit = 45.0f;  // degrees from level
  uint32_t collisionMask = kPlayerCollisionMask;

  // Moves by `displacement` (world units) as far as the world lets it; returns CollisionFlags.
  uint8_t Move(const glm::vec3& displacement);

  bool isGrounded() const { return grounded_; }
  const glm::vec3& groundNormal() const { return groundNormal_; }
  uint8_t collisionFlags() const { return flags_; }

  // Places the capsule at once, keeping nothing of the old ground contact (spawning, teleports).
  void Teleport(const glm::vec3& position);

 private:
  struct Shape {
    glm::vec3 center;  // world
    float radius;
    float halfSegment;  // from the centre to each end sphere's centre
  };
  struct Hit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
  };
  // What a slide's first cast saw past the end of the slide, along the same line: set when the
  // slide stopped there, so the cast the caller would make next from there is not needed.
  struct Reach {
    float distance = 0.0f;  // how far past the slide's end to look
    bool known = false;
    bool met = false;  // something within `distance`, as `hit` from the slide's end
    Hit hit;
  };
  bool Capsule(Shape& s) const;
  // Nearest hit of the capsule swept from `from` along unit `dir` for `dist`.
  bool Cast(const PhysicsWorld& world, const Shape& s, const glm::vec3& from, const glm::vec3& dir,
            float dist, Hit& hit) const;
  // Collide-and-slide; returns the end centre. `walls` flattens steep normals so the capsule
  // never climbs what it cannot walk.
  // `below`, when given, receives the last surface met while moving down. With `inward` (the
  // way the body walks), a downward slide stops on an edge it can stand on.
  glm::vec3 Slide(const PhysicsWorld& world, const Shape& s, glm::vec3 pos, glm::vec3 delta, bool walls,
                  uint8_t& flags, Hit* below, const glm::vec3* inward, Reach* reach = nullptr) const;
  bool Walkable(const glm::vec3& n) const;
  // Whether a surface met underneath can be stood on. The capsule's round bottom meets a step's
  // edge at a slant, so an edge counts when the top just past it (towards `inward`) is walkable.
  bool Footing(const PhysicsWorld& world, const Hit& hit, const glm::vec3& inward) const;

  bool grounded_ = false;
  glm::vec3 groundNormal_{0.0f, 1.0f, 0.0f};
  uint8_t flags_ = CollidedNone;
};

}  // namespace dl

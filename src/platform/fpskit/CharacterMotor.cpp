#include "platform/fpskit/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

namespace {
constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-5f;
}  // namespace

bool CharacterMotor::Capsule(Shape& s) const {
  const auto* cap = gameObject()->GetComponent<CapsuleCollider>();
  if (!cap || !cap->isActiveAndEnabled()) return false;
  const Transform& t = gameObject()->transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  s.center = t.TransformPoint(cap->center);
  s.radius = cap->radius * std::max(scale.x, scale.z);
  s.halfSegment = std::max(0.0f, cap->height * scale.y * 0.5f - s.radius);
  return s.radius > 0.0f;
}

bool CharacterMotor::Walkable(const glm::vec3& n) const {
  return n.y >= std::cos(glm::radians(slopeLimit)) - kTiny;
}

bool CharacterMotor::Footing(const PhysicsWorld& world, const Hit& hit, const glm::vec3& inward) const {
  if (Walkable(hit.normal)) return true;
  if (hit.normal.y <= 0.0f) return false;
  glm::vec3 flat(inward.x, 0.0f, inward.z);
  if (glm::length(flat) < kTiny) return false;
  flat = glm::normalize(flat);
  constexpr float kReachIn = 0.05f, kAbove = 0.1f;
  RaycastHit top;
  if (!world.Raycast(hit.point + flat * kReachIn + glm::vec3(0, kAbove, 0), {0, -1, 0}, 2.0f * kAbove,
                     collisionMask, top))
    return false;
  return Walkable(top.normal);
}

bool CharacterMotor::Cast(const PhysicsWorld& world, const Shape& s, const glm::vec3& from,
                          const glm::vec3& dir, float dist, Hit& hit) const {
  // The sweep starts a little behind the body: a sweep ignores what it starts inside of, and a
  // body that has come closer than its skin (an edge, rounding) must still see that surface.
  const float back = 2.0f * skinWidth;
  RaycastHit h;
  if (!world.CapsuleCast(from - dir * back, s.radius, s.halfSegment, dir, dist + back, collisionMask, h))
    return false;
  hit.distance = h.distance - back;
  hit.normal = glm::dot(h.normal, dir) > 0.0f ? -h.normal : h.normal;
  hit.point = h.point;
  return true;
}

glm::vec3 CharacterMotor::Slide(const PhysicsWorld& world, const Shape& s, glm::vec3 pos, glm::vec3 delta,
                                bool walls, uint8_t& flags, Hit* below, const glm::vec3* inward,
                                Reach* reach) const {
  const glm::vec3 wanted = delta;
  if (reach) reach->known = false;
  for (int i = 0; i < kSlideIterations; ++i) {
    const float dist = glm::length(delta);
    if (dist < kTiny) break;
    const glm::vec3 dir = delta / dist;
    Hit hit;
    // The first cast may look further on, for the caller's next cast along the same line.
    const float further = reach && i == 0 ? reach->distance : 0.0f;
    const bool met = Cast(world, s, pos, dir, dist + std::max(skinWidth, further), hit);
    if (!met || hit.distance > dist + skinWidth) {
      pos += delta;
      if (reach && i == 0) {
        reach->known = true;
        reach->met = met && hit.distance - dist <= reach->distance;
        reach->hit = hit;
        reach->hit.distance -= dist;
      }
      break;
    }
    // Negative when already inside the skin: step back out to it.
    const float travel = std::min(std::max(-skinWidth, hit.distance - skinWidth), dist);
    pos += dir * travel;
    if (reach && i == 0) {
      // Known unless the slide goes on along what it met (checked below).
      reach->known = true;
      reach->met = hit.distance - travel <= reach->distance;
      reach->hit = hit;
      reach->hit.distance -= travel;
    }
    delta -= dir * std::max(0.0f, travel);
    glm::vec3 n = hit.normal;
    if (below && dir.y < 0.0f && n.y > 0.0f) *below = hit;
    // Going down onto something that can be stood on (an edge included): stay on it rather
    // than slide off its slant.
    if (dir.y < 0.0f && n.y > 0.0f && !Walkable(n) && inward &&
        Footing(world, hit,
                glm::length(glm::vec2(inward->x, inward->z)) > kTiny ? *inward : pos - hit.point)) {
      flags |= CollidedBelow;
      break;
    }
    if (Walkable(n)) {
      flags |= CollidedBelow;
    } else if (n.y < -0.3f) {
      flags |= CollidedAbove;
    } else {
      flags |= CollidedSides;
    }
    if (walls && !Walkable(n)) {
      n.y = 0.0f;
      const float len = glm::length(n);
      if (len < kTiny) break;
      n /= len;
    }
    delta -= n * glm::dot(delta, n);
    // Never slide back against the way we were asked to go (corners would make us jitter).
    if (glm::dot(delta, wanted) <= 0.0f) break;
    if (reach && glm::length(delta) >= kTiny) reach->known = false;  // it slides on
  }
  return pos;
}

uint8_t CharacterMotor::Move(const glm::vec3& displacement) {
  Transform& t = gameObject()->transform();
  Shape s;
  PhysicsWorld* world = engine().FindSystem<PhysicsWorld>();
  if (!world || !Capsule(s)) {
    t.SetPosition(t.position() + displacement);
    flags_ = CollidedNone;
    grounded_ = false;
    return flags_;
  }
  const glm::vec3 offset = s.center - t.position();
  glm::vec3 pos = s.center;
  uint8_t flags = CollidedNone;
  const bool wasGrounded = grounded_;

  const glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
  if (glm::length(horizontal) > kTiny) {
    uint8_t plainFlags = CollidedNone;
    const glm::vec3 plain = Slide(*world, s, pos, horizontal, true, plainFlags, nullptr, nullptr);
    pos = plain;
    uint8_t used = plainFlags;
    if (wasGrounded && (plainFlags & CollidedSides) && stepOffset > 0.0f) {
      // A step: rise, go across, settle back down; kept only when it got further and ends on
      // ground that can be walked.
      uint8_t stepFlags = CollidedNone;
      const glm::vec3 raised =
          Slide(*world, s, s.center, {0, stepOffset, 0}, false, stepFlags, nullptr, nullptr);
      const glm::vec3 across = Slide(*world, s, raised, horizontal, true, stepFlags, nullptr, nullptr);
      Hit under;
      under.normal = glm::vec3(0.0f);
      const float rise = raised.y - s.center.y;
      const glm::vec3 settled =
          Slide(*world, s, across, {0, -(rise + skinWidth), 0}, false, stepFlags, &under, &horizontal);
      const auto progress = [&](const glm::vec3& p) {
        return glm::length(glm::vec2(p.x - s.center.x, p.z - s.center.z));
      };
      // Judged by where the surface is met, not by how far the body rose: a round bottom
      // resting on a high edge must not count as having stepped onto it.
      const float foot = s.center.y - s.halfSegment - s.radius;
      if (under.normal.y > 0.0f && under.point.y - foot <= stepOffset + skinWidth &&
          Footing(*world, under, horizontal) && progress(settled) > progress(plain) + kTiny) {
        pos = settled;
        used = stepFlags & static_cast<uint8_t>(~CollidedBelow);
      }
    }
    flags |= used & static_cast<uint8_t>(~CollidedBelow);
  }

  // Ground contact: a short probe, or a longer one that keeps a walking body on stairs and
  // slopes going down instead of hopping off them. Going down, the fall's own cast looks as far
  // as the probe would and saves it, unless the body slid on along what it met.
  const float probe = wasGrounded ? stepOffset + skinWidth : 2.0f * skinWidth;
  Reach ground;
  ground.distance = probe;
  if (std::abs(displacement.y) > kTiny)
    pos = Slide(*world, s, pos, {0, displacement.y, 0}, false, flags, nullptr, &horizontal,
                displacement.y < 0.0f ? &ground : nullptr);

  grounded_ = false;
  if (displacement.y <= kTiny) {
    Hit g = ground.hit;
    const bool touching = ground.known ? ground.met : Cast(*world, s, pos, {0, -1, 0}, probe, g);
    // Standing on an edge counts when walking onto it, or when the body's middle is over it.
    if (touching && (Footing(*world, g, horizontal) || Footing(*world, g, pos - g.point))) {
      pos.y -= std::max(-skinWidth, g.distance - skinWidth);
      grounded_ = true;
      groundNormal_ = g.normal;
      flags |= CollidedBelow;
    } else if (touching) {
      // Rolling off an edge with walkable ground just below the foot: still on its feet (it
      // settles as it walks on), where a real drop lets it fall.
      const glm::vec3 foot = pos - glm::vec3(0, s.halfSegment + s.radius - skinWidth, 0);
      RaycastHit under;
      if (world->Raycast(foot, {0, -1, 0}, probe + skinWidth, collisionMask, under) &&
          Walkable(under.normal)) {
        grounded_ = true;
        groundNormal_ = under.normal;
        flags |= CollidedBelow;
      }
    }
  }
  if (!grounded_) groundNormal_ = glm::vec3(0, 1, 0);

  t.SetPosition(pos - offset);
  flags_ = flags;
  return flags_;
}

void CharacterMotor::Teleport(const glm::vec3& position) {
  gameObject()->transform().SetPosition(position);
  grounded_ = false;
  groundNormal_ = glm::vec3(0, 1, 0);
  flags_ = CollidedNone;
}

}  // namespace dl

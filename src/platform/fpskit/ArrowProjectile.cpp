/*
 * Launch starts the flight, and Update then integrates velocity and tests each frame's path before
 * moving along it. The first accepted hit goes to Stick, which ends the flight, parents the arrow
 * to the struck object and deals the damage once. The flying and falling flags decide whether
 * Update does anything, so a stuck or falling arrow costs only that check.
 */
#include "platform/fpskit/ArrowProjectile.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/BodyPartRelay.h"
#include "platform/fpskit/DamageReceiver.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dl {

namespace {
// True for root itself as well as anything below it.
bool Within(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}
template <class T>
T* UpTheTree(GameObject* o) {
  for (; o; o = o->parent())
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}
}  // namespace

void ArrowProjectile::Awake() {
  if (!body) body = gameObject()->GetComponent<Rigidbody>();
  if (!box) box = gameObject()->GetComponent<BoxCollider>();
}

void ArrowProjectile::Launch(const glm::vec3& v) {
  velocity_ = v;
  flying_ = true;
  stuck_ = false;
  falling = false;
  launchedAt_ = time().time;
  // In flight the arrow moves itself; physics must neither drop it nor stop it at a contact.
  if (Rigidbody* rb = body.Get()) rb->SetKinematic(true);
  if (BoxCollider* b = box.Get()) b->isTrigger = true;
}

void ArrowProjectile::Update() {
  if (falling || !flying_) return;
  const float dt = time().deltaTime;
  if (dt <= 0.0f) return;
  // Game time counts: launched at 3 with a lifetime of 10, the arrow goes on the first moving
  // frame after 13.
  if (time().time - launchedAt_ > maxLifetime) {
    flying_ = false;
    engine().Destroy(gameObject());
    return;
  }
  const PhysicsWorld* world = engine().FindSystem<PhysicsWorld>();
  const glm::vec3 g = world ? world->gravity() : glm::vec3(0, -9.81f, 0);
  // Gravity is added before the step is taken, so this frame's path already bends. At dt 0.02 and
  // scale 0.3, a pull of -9.81 adds about -0.059 to the vertical speed.
  velocity_ += g * gravityScale * dt;
  Transform& t = transform();
  const glm::vec3 from = t.position();
  const glm::vec3 step = velocity_ * dt;
  const float len = glm::length(step);
  if (len <= 0.0f) return;
  const glm::vec3 dir = step / len;
  if (world) {
    const GameObject* who = shooter.Get();
    for (const RaycastHit& hit : world->RaycastAll(from, dir, len, hitMask)) {
      GameObject* obj = hit.gameObject.Get();
      // Skips the arrow's own colliders and the shooter's whole tree, which the ray may start
      // inside.
      if (!obj || Within(obj, gameObject()) || (who && Within(obj, who))) continue;
      t.SetPosition(hit.point);
      Stick(*obj, hit.point, dir);
      return;
    }
  }
  t.SetPosition(from + step);
  // A near-vertical flight is almost parallel to the Y up vector, which would leave the roll
  // undefined, so X serves as up there.
  t.SetRotation(glm::quatLookAtLH(dir, std::abs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
}

void ArrowProjectile::Stick(GameObject& hitObject, const glm::vec3& point, const glm::vec3& dir) {
  flying_ = false;
  stuck_ = true;
  // Flags, handle and parent are set before damage is dealt, so code reacting to the hit already
  // finds the arrow stuck.
  stuckIn_ = &hitObject;
  gameObject()->SetParent(&hitObject, true);
  GameObject* attacker = shooter.Get();
  if (FpsPlayer* player = UpTheTree<FpsPlayer>(&hitObject)) {
    player->ApplyDamage(damage, attacker, false);
  } else if (auto* relay = hitObject.GetComponent<BodyPartRelay>()) {
    // The relay comes before the plain receiver so that the part's multiplier counts; the fallback
    // below passes unscaled damage, no body and no push.
    relay->ApplyDamage(damage, dir, point, attacker, shotByPlayer, false);
  } else if (DamageReceiver* r = UpTheTree<DamageReceiver>(&hitObject)) {
    r->ApplyDamage(damage, dir, point, attacker, shotByPlayer, false, nullptr, 0.0f);
  }
}

}  // namespace dl

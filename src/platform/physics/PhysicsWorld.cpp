/*
 * Keeps Bullet's collision objects in line with the registered colliders, rigid bodies and joints,
 * and decides which pairs may touch and what a query may hit. Bullet objects point back to their
 * Collider or Rigidbody through the user index and pointer, and the filters start from there. A
 * solid collider beside a body in the world lends its shape to that body; a trigger or a collider
 * without a body gets a collision object of its own. Adding or removing a body moves its solid
 * colliders between these two states. A shape must be built before it is placed or attached, and
 * may be freed only after Bullet has let go of it.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <span>

#include "platform/engine/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBullet.h"
#include "platform/physics/Rigidbody.h"

namespace dl {

// The centre is scaled first, then rotated, then moved: centre (1,0,0) at scale 2 on an unrotated
// object at (5,0,0) gives (7,0,0). The pose itself carries no scale, as that is built into the
// shape.
btTransform physics::ColliderPose(const Collider& c) {
  const Transform& t = c.gameObject()->transform();
  const glm::quat rot = t.rotation();
  return ToBt(t.position() + rot * (c.center * t.lossyScale()), rot);
}

using physics::ColliderPose;
using physics::ToBt;
using physics::ToGlm;

namespace {

// Gives a pair one key whichever way round it is asked: (7,3) and (3,7) both become {3,7}.
std::pair<uint64_t, uint64_t> Ordered(uint64_t a, uint64_t b) {
  return a < b ? std::pair{a, b} : std::pair{b, a};
}

// A layer outside 0 to 31 counts as the default layer, which keeps the shift in LayerBit and the
// index into layerCollides_ in range.
int LayerOf(const GameObject* g) {
  return g->layer >= 0 && g->layer < kLayerCount ? g->layer : kDefaultLayer;
}

// Bullet hands out the broadphase handle when an object is added and clears it on removal.
bool InBulletWorld(const btCollisionObject& o) {
  return o.getBroadphaseHandle() != nullptr;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>(this)) {
  std::fill(std::begin(layerCollides_), std::end(layerCollides_), kAllLayers);
  bt_->world.setGravity(ToBt(gravity_));
}

// Each Remove call erases its own entry, so the loops end. Joints go first because their
// constraints refer to bodies; removing a body places its solid colliders as statics again, which
// the last loop then takes out.
PhysicsWorld::~PhysicsWorld() {
  // Components unregister before they are freed; whatever is left (an engine torn down in an
  // odd order) leaves Bullet before the world goes.
  while (!joints_.empty()) RemoveJoint(joints_.back());
  while (!bodies_.empty()) RemoveBody(bodies_.back());
  while (!colliders_.empty()) RemoveCollider(colliders_.back());
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  bt_->world.setGravity(ToBt(g));
  for (Rigidbody* rb : bodies_) rb->body_->activate();
}

// The table is kept symmetric: ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5, so a
// lookup may read either row.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  DL_ASSERT(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount, "layers are 0 to 31");
  if (ignore) {
    layerCollides_[a] &= ~LayerBit(b);
    layerCollides_[b] &= ~LayerBit(a);
  } else {
    layerCollides_[a] |= LayerBit(b);
    layerCollides_[b] |= LayerBit(a);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  DL_ASSERT(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount, "layers are 0 to 31");
  return (layerCollides_[a] & LayerBit(b)) == 0;
}

// Pairs are stored by id and not by pointer. A null collider or one paired with itself changes
// nothing, and bodies are woken only if the pair really was ignored before.
void PhysicsWorld::IgnoreCollision(const Collider* a, const Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  const auto key = Ordered(a->id(), b->id());
  if (ignore) {
    ignored_.insert(key);
  } else if (ignored_.erase(key)) {
    // Bodies resting against each other while ignored must notice the change.
    for (const Collider* c : {a, b})
      if (Rigidbody* rb = c->attachedRigidbody()) rb->WakeUp();
  }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
  return a && b && ignored_.count(Ordered(a->id(), b->id())) > 0;
}

size_t PhysicsWorld::connectedJointCount() const {
  return static_cast<size_t>(
      std::count_if(joints_.begin(), joints_.end(), [](const Joint* j) { return j->connected(); }));
}

// A body and all its solid colliders count as one object, while each trigger beside it adds
// another.
size_t PhysicsWorld::bulletObjectCount() const {
  return static_cast<size_t>(bt_->world.getNumCollisionObjects());
}

// --- What Bullet objects stand for --------------------------------------------------------------

GameObject* PhysicsWorld::OwnerOf(const btCollisionObject* o) {
  // The user index picks the cast, so it must be set together with the pointer, as PlaceStatic and
  // AddBody do.
  if (o->getUserIndex() == BodyObject) return static_cast<Rigidbody*>(o->getUserPointer())->gameObject();
  return static_cast<Collider*>(o->getUserPointer())->gameObject();
}

// Reads the flag the object was built with, so a change to isTrigger counts once Reconcile has
// rebuilt the collider.
bool PhysicsWorld::IsTriggerObject(const btCollisionObject* o) {
  return o->getUserIndex() == ColliderObject && static_cast<Collider*>(o->getUserPointer())->builtTrigger_;
}

bool PhysicsWorld::IsEmptyBody(const btCollisionObject* o) {
  return o->getUserIndex() == BodyObject && static_cast<Rigidbody*>(o->getUserPointer())->parts_.empty();
}

// A body's parts_ are in the order of its compound's children, so a child index picks the collider
// directly. An index out of range, such as -1, falls back to the first part; null means the body
// has no parts.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int child) {
  if (o->getUserIndex() == ColliderObject) return static_cast<Collider*>(o->getUserPointer());
  const auto& parts = static_cast<Rigidbody*>(o->getUserPointer())->parts_;
  if (parts.empty()) return nullptr;
  return child >= 0 && child < static_cast<int>(parts.size()) ? parts[child] : parts.front();
}

// With kDefaultRaycastLayers, which is 0xFFFFFFFB, an object on layer 2 tests against bit 4, gets
// 0 and is skipped.
bool PhysicsWorld::AcceptsQuery(const btCollisionObject* o, uint32_t layerMask, QueryTriggers triggers) {
  if (IsEmptyBody(o)) return false;
  if (!(layerMask & LayerBit(LayerOf(OwnerOf(o))))) return false;
  return triggers == QueryTriggers::Collide || !IsTriggerObject(o);
}

namespace {
// The side of a pair as the filters see it.
struct Side {
  GameObject* owner;
  Rigidbody* body;  // the object's body in the world, for a body's shape or a collider beside it
  // True just for the object of a non-kinematic body; a separate collider object reports false
  // even when the body beside it is dynamic.
  bool dynamic;
  bool trigger;
};
// For a collider's own object the trigger state comes from the no-response flag, which PlaceStatic
// sets for triggers.
Side SideOf(const btCollisionObject* o) {
  if (o->getUserIndex() == BodyObject) {
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    return {rb->gameObject(), rb, !rb->isKinematic(), false};
  }
  auto* c = static_cast<Collider*>(o->getUserPointer());
  Rigidbody* rb = c->attachedRigidbody();
  return {c->gameObject(), rb, false,
          (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0};
}
}  // namespace

// A dynamic body against a static wall passes, and so does a kinematic body against a trigger. A
// kinematic body against a wall fails for want of a dynamic side, and a trigger against a wall
// fails when neither has a body.
bool PhysicsWorld::PairPossible(const btCollisionObject* a, const btCollisionObject* b) const {
  if (IsEmptyBody(a) || IsEmptyBody(b)) return false;
  const Side sa = SideOf(a), sb = SideOf(b);
  if (sa.owner == sb.owner) return false;
  // As in most engines: something must carry a body, and solid contacts need a dynamic one.
  if (!sa.body && !sb.body) return false;
  return sa.trigger || sb.trigger || sa.dynamic || sb.dynamic;
}

// Cheap tests come first: the pair rules, then the layers, and the ignored pairs only when there
// are some. If body parts 1 and 2 meet collider 9, ignoring {1,9} alone still returns true because
// of {2,9}.
bool PhysicsWorld::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  if (!PairPossible(a, b)) return false;
  const GameObject* ga = OwnerOf(a);
  const GameObject* gb = OwnerOf(b);
  if (!(layerCollides_[LayerOf(ga)] & LayerBit(LayerOf(gb)))) return false;
  if (ignored_.empty()) return true;
  // A body made of several colliders passes through only when every pair across is ignored.
  // (Asked for every pair the broadphase finds, each step: the colliders are looked at in place.)
  auto collidersOf = [](const btCollisionObject* o, Collider*& single) -> std::span<Collider* const> {
    if (o->getUserIndex() == BodyObject) return static_cast<Rigidbody*>(o->getUserPointer())->parts_;
    single = static_cast<Collider*>(o->getUserPointer());
    return {&single, 1};
  };
  // The span for a lone collider points at one of these variables, so they must outlive the loops.
  Collider *singleA = nullptr, *singleB = nullptr;
  for (const Collider* ca : collidersOf(a, singleA))
    for (const Collider* cb : collidersOf(b, singleB))
      if (!ignored_.count(Ordered(ca->id(), cb->id()))) return true;
  return false;
}

// --- Colliders ----------------------------------------------------------------------------------

void PhysicsWorld::BuildShape(Collider* c) {
  // Records the values the shape is made from, for ShapeStale to compare later. The shape takes
  // the absolute scale, while builtScale_ keeps the sign: at scale (-2,1,1) the shape is sized
  // with 2, but a centre of (1,0,0) still lands at -2.
  const glm::vec3 scale = c->transform().lossyScale();
  c->builtParams_ = c->ShapeParams();
  c->builtScale_ = scale;
  c->builtCenter_ = c->center;
  c->builtTrigger_ = c->isTrigger;
  // This frees any earlier shape, so no body or collision object may still be using it; Reconcile
  // detaches and unplaces first.
  c->shape_ = c->MakeShape(glm::abs(scale));
}

bool PhysicsWorld::ShapeStale(const Collider* c, bool unmoved) const {
  if (c->isTrigger != c->builtTrigger_ || c->ShapeParams() != c->builtParams_ || c->center != c->builtCenter_)
    return true;
  // The scale is the one the last step saw while the transforms stand as they were then.
  if (unmoved) return false;
  // The limit is on the squared length, so a scale change of up to about 0.00001 is ignored.
  const glm::vec3 d = c->transform().lossyScale() - c->builtScale_;
  return glm::dot(d, d) > 1e-10f;
}

void PhysicsWorld::PlaceStatic(Collider* c) {
  // The collider needs a built shape and must not be part of a body's shape.
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(c->shape_.get());
  obj->setWorldTransform(ColliderPose(*c));
  obj->setUserIndex(ColliderObject);
  obj->setUserPointer(c);
  if (c->builtTrigger_) {
    // Kept awake so that it notices bodies that come to rest inside it.
    obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    obj->setActivationState(DISABLE_DEACTIVATION);
  } else {
    obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    obj->setActivationState(ISLAND_SLEEPING);
  }
  // The broadphase masks let everything through; layers and ignored pairs are left to PairAllowed.
  bt_->world.addCollisionObject(obj.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  // Adding leaves the bare shape's bounds; the refit pads them as every step's refit would, so
  // a cast ending right on a face still finds it though Bullet never refits a static again.
  bt_->world.updateSingleAabb(obj.get());
  c->object_ = std::move(obj);
  // With the stamp cleared, the next step looks at the transform again.
  c->poseStamp_.Clear();
}

// The object leaves Bullet before it is freed. The shape stays with the collider, so AddBody can
// hand it on to a body.
void PhysicsWorld::UnplaceStatic(Collider* c) {
  if (!c->object_) return;
  bt_->world.removeCollisionObject(c->object_.get());
  c->object_.reset();
}

void PhysicsWorld::AddCollider(Collider* c) {
  DL_ASSERT(!c->inWorld_, "a collider was added to the physics world twice");
  colliders_.push_back(c);
  c->inWorld_ = true;
  BuildShape(c);
  Rigidbody* rb = c->gameObject()->GetComponent<Rigidbody>();
  // Colliders and bodies may arrive in either order: if the body is not in the world yet, the
  // collider becomes static and AddBody claims it later. A trigger remembers its body but keeps
  // its own object.
  if (rb && rb->inWorld()) {
    c->body_ = rb;
    if (!c->builtTrigger_) {
      AttachToBody(c, rb);
      return;
    }
  }
  PlaceStatic(c);
}

// The body must let go of the shape before it is freed. Ignored pairs are kept, so a collider that
// is removed and added again still ignores the same others until ForgetCollider is called.
void PhysicsWorld::RemoveCollider(Collider* c) {
  if (!c->inWorld_) return;
  if (c->inCompound_) DetachFromBody(c);
  UnplaceStatic(c);
  c->body_ = nullptr;
  c->shape_.reset();
  c->inWorld_ = false;
  std::erase(colliders_, c);
  // Entering again after coming back counts as a new entry.
  std::erase_if(touching_, [id = c->id()](const auto& p) { return p.first == id || p.second == id; });
}

void PhysicsWorld::ForgetCollider(Collider* c) {
  std::erase_if(ignored_, [id = c->id()](const auto& p) { return p.first == id || p.second == id; });
}

// --- Bodies -------------------------------------------------------------------------------------

void PhysicsWorld::AttachToBody(Collider* c, Rigidbody* rb) {
  // The collider must have a built shape and no collision object of its own.
  c->inCompound_ = true;
  c->body_ = rb;
  rb->parts_.push_back(c);
  RebuildBodyShape(rb);
}

void PhysicsWorld::DetachFromBody(Collider* c) {
  // Leaves body_ set and the collider without any Bullet object; the caller then attaches it
  // again, places it or clears body_.
  Rigidbody* rb = c->body_;
  c->inCompound_ = false;
  std::erase(rb->parts_, c);
  RebuildBodyShape(rb);
}

void PhysicsWorld::RebuildBodyShape(Rigidbody* rb) {
  btRigidBody& b = *rb->body_;
  // The body is taken out while its shape changes, because Bullet's bounds and contacts rest on
  // the old shape. During AddBody it is not in yet, so it stays out and AddBody configures it.
  const bool wasIn = InBulletWorld(b);
  if (wasIn) bt_->world.removeRigidBody(&b);
  std::unique_ptr<btCompoundShape> compound;
  // A single centred part needs no compound, since its shape already sits at the body's origin.
  if (rb->parts_.size() == 1 && rb->parts_[0]->builtCenter_ == glm::vec3(0.0f)) {
    b.setCollisionShape(rb->parts_[0]->shape_.get());
  } else {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rb->parts_.size()));
    for (Collider* c : rb->parts_) {
      // Parts share the body's object, so they need an offset but no rotation: centre (0,1,0) at
      // scale (1,2,1) sits at (0,2,0).
      const btTransform local(btQuaternion::getIdentity(), ToBt(c->builtCenter_ * c->builtScale_));
      compound->addChildShape(local, c->shape_.get());
    }
    b.setCollisionShape(compound.get());
  }
  rb->compound_ = std::move(compound);  // the old compound goes only once Bullet has let go of it
  if (wasIn) ConfigureBody(*rb);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  DL_ASSERT(!rb->inWorld(), "a rigid body was added to the physics world twice");
  const Transform& t = rb->transform();
  rb->syncedPos_ = t.position();
  rb->syncedRot_ = t.rotation();
  rb->poseStamp_.Clear();
  // A shared placeholder that fills the constructor's shape until RebuildBodyShape sets the real
  // one.
  static btEmptyShape emptyShape;
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, &emptyShape);
  rb->body_ = std::make_unique<btRigidBody>(info);
  rb->body_->setWorldTransform(ToBt(rb->syncedPos_, rb->syncedRot_));
  rb->body_->setInterpolationWorldTransform(rb->body_->getWorldTransform());
  rb->body_->setUserIndex(BodyObject);
  rb->body_->setUserPointer(rb);
  bodies_.push_back(rb);

  // The object's solid colliders leave the static world and become the body's shape.
  for (const auto& comp : rb->gameObject()->components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    if (!c || !c->inWorld_) continue;
    c->body_ = rb;
    if (c->builtTrigger_) continue;
    UnplaceStatic(c);
    c->inCompound_ = true;
    // Added directly and not through AttachToBody, so the shape is rebuilt once for all the parts.
    rb->parts_.push_back(c);
  }
  RebuildBodyShape(rb);
  ConfigureBody(*rb);
  if (!rb->kinematic_) {
    // Has to follow ConfigureBody, which applies the factors: velocity (3,4,0) with linear factor
    // (1,0,1) starts as (3,0,0). The pending values include those RemoveBody saved, so a body that
    // comes back carries on moving.
    rb->body_->setLinearVelocity(ToBt(rb->pendingVelocity_) * rb->body_->getLinearFactor());
    rb->body_->setAngularVelocity(ToBt(rb->pendingAngular_) * rb->body_->getAngularFactor());
  }
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  if (!rb->inWorld()) return;
  // Constraints refer to the Bullet body, so they go before it is freed. The joints stay listed,
  // and ConnectJoints can join them again once the body is back.
  for (Joint* j : joints_)
    if (j->bodyA_ == rb || j->bodyB_ == rb) Disconnect(j);
  btRigidBody& b = *rb->body_;
  rb->pendingVelocity_ = ToGlm(b.getLinearVelocity());
  rb->pendingAngular_ = ToGlm(b.getAngularVelocity());
  if (InBulletWorld(b)) bt_->world.removeRigidBody(&b);
  std::erase(bodies_, rb);
  std::vector<Collider*> parts = std::move(rb->parts_);
  rb->parts_.clear();
  rb->body_.reset();
  rb->compound_.reset();
  // Its colliders stay where they are, now static; triggers beside it lose their body.
  for (Collider* c : colliders_) {
    if (c->body_ != rb) continue;
    c->body_ = nullptr;
    if (c->inCompound_) {
      c->inCompound_ = false;
      PlaceStatic(c);
    }
  }
}

void PhysicsWorld::ConfigureBody(Rigidbody& rb) {
  btRigidBody& b = *rb.body_;
  rb.poseStamp_.Clear();  // kinematic and dynamic bodies keep their last pose differently
  // Bullet sorts bodies into static and moving ones as they are added, so mass and flags are
  // changed while the body is out.
  if (InBulletWorld(b)) bt_->world.removeRigidBody(&b);
  rb.ApplyMassProps();  // before the flags: Bullet marks a massless body static
  int flags =
      b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rb.kinematic_) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // The forced call is needed when a body stops being kinematic, because plain
    // setActivationState does not leave DISABLE_DEACTIVATION.
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0);
  }
  b.setCollisionFlags(flags);
  b.setFlags(rb.useGravity_ ? (b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                            : (b.getFlags() | BT_DISABLE_WORLD_GRAVITY));
  b.setDamping(rb.drag_, rb.angularDrag_);
  rb.ApplyFactors();
  bt_->world.addRigidBody(&b, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  bt_->world.updateSingleAabb(&b);  // padded as a step pads them, for a body left asleep
  // Comes after adding, because addRigidBody gives a dynamic body the world's gravity but skips
  // one with world gravity disabled, which would keep its earlier value.
  b.setGravity(rb.useGravity_ && !rb.kinematic_ ? ToBt(gravity_) : btVector3(0, 0, 0));
}

// --- Joints -------------------------------------------------------------------------------------

void PhysicsWorld::AddJoint(Joint* j) {
  // No constraint is made here; ConnectJoints makes it in a step where the bodies are in the
  // world, so a joint may be added before them.
  DL_ASSERT(!j->inWorld_, "a joint was added to the physics world twice");
  j->inWorld_ = true;
  joints_.push_back(j);
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  if (!j->inWorld_) return;
  Disconnect(j);
  j->inWorld_ = false;
  std::erase(joints_, j);
}

// The constraint leaves Bullet before it is freed. A listed joint with a null constraint_ is one
// that ConnectJoints tries again each step.
void PhysicsWorld::Disconnect(Joint* j) {
  if (!j->constraint_) return;
  bt_->world.removeConstraint(j->constraint_.get());
  j->constraint_.reset();
  j->bodyA_ = j->bodyB_ = nullptr;
}

}  // namespace dl

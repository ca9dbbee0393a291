// The fixed step of PhysicsWorld: shape changes, joints, transform sync and trigger entry.
#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBullet.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dl {

using physics::ColliderPose;
using physics::ToBt;
using physics::ToGlm;

namespace {

// Transform reads go through matrix products, so a pose written back can read a hair different.
bool Moved(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return true;
  return std::abs(a.getRotation().dot(b.getRotation())) < 1.0f - 1e-7f;
}
bool Moved(const glm::vec3& pa, const glm::quat& ra, const glm::vec3& pb, const glm::quat& rb) {
  const glm::vec3 d = pa - pb;
  return glm::dot(d, d) > 1e-8f || std::abs(glm::dot(ra, rb)) < 1.0f - 1e-7f;
}

int Depth(const GameObject* g) {
  int d = 0;
  for (g = g->parent(); g; g = g->parent()) ++d;
  return d;
}

// A joint frame: `axis` becomes column `primary`, the secondary hint the next column.
btMatrix3x3 FrameBasis(glm::vec3 axis, glm::vec3 hint, int primary) {
  axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(1, 0, 0);
  hint -= axis * glm::dot(axis, hint);
  if (glm::length(hint) < 1e-4f) {
    hint = std::abs(axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    hint = glm::normalize(hint - axis * glm::dot(axis, hint));
  } else {
    hint = glm::normalize(hint);
  }
  glm::vec3 col[3];
  col[primary] = axis;
  col[(primary + 1) % 3] = hint;
  col[(primary + 2) % 3] = glm::cross(axis, hint);
  return btMatrix3x3(col[0].x, col[1].x, col[2].x, col[0].y, col[1].y, col[2].y, col[0].z, col[1].z,
                     col[2].z);
}

}  // namespace

void PhysicsWorld::Update(Engine& engine) {
  accumulator_ += engine.time().deltaTime;
  int steps = 0;
  while (accumulator_ + 1e-7 >= kFixedStep && steps < kMaxStepsPerFrame) {
    StepOnce();
    accumulator_ -= kFixedStep;
    ++steps;
  }
  if (accumulator_ >= kFixedStep) accumulator_ = 0.0;  // a stall: drop what cannot be caught up
  SendTriggerEntries(engine);
}

void PhysicsWorld::Step(Engine& engine) {
  StepOnce();
  SendTriggerEntries(engine);
}

void PhysicsWorld::SyncTransforms() {
  Reconcile();
  PushTransforms();
  bt_->world.updateAabbs();
}

void PhysicsWorld::StepOnce() {
  Reconcile();
  PushTransforms();
  ConnectJoints();  // after the push: a joint joins the bodies where the game put them
  bt_->world.stepSimulation(kFixedStep, 0);
  ++stepCount_;
  PullTransforms();
  FindTriggerEntries();
}

void PhysicsWorld::Reconcile() {
  for (Collider* c : colliders_) {
    // One look at the transforms serves both the shape check and the push after it (nothing in
    // between moves anything); a rebuilt collider has a fresh stamp and is looked at again.
    c->poseUnchanged_ = c->poseStamp_.Same(c->transform(), c->center);
    if (!ShapeStale(c, c->poseUnchanged_)) continue;
    c->poseUnchanged_ = false;
    Rigidbody* rb = c->body_;
    if (c->inCompound_) DetachFromBody(c);  // the body lets go of the old shape first
    UnplaceStatic(c);
    BuildShape(c);
    if (rb && !c->builtTrigger_)
      AttachToBody(c, rb);
    else
      PlaceStatic(c);
  }
}

void PhysicsWorld::ConnectJoints() {
  for (Joint* j : joints_) {
    if (j->constraint_) continue;
    Rigidbody* a = j->gameObject()->GetComponent<Rigidbody>();
    if (!a || !a->inWorld()) continue;
    Rigidbody* b = j->connectedBody.Get();
    DL_ASSERT(b != a, "a joint cannot connect a body to itself");
    if (b && !b->inWorld()) continue;  // waits for the other body to come back
    const Transform& ta = a->transform();
    const btTransform frameA(FrameBasis(j->axis, j->SecondaryAxis(), j->PrimaryColumn()),
                             ToBt(j->anchor * ta.lossyScale()));
    const btTransform world = a->body_->getWorldTransform() * frameA;
    btRigidBody& other = b ? *b->body_ : btTypedConstraint::getFixedBody();
    const btTransform frameB = b ? b->body_->getWorldTransform().inverse() * world : world;
    j->constraint_ = j->MakeConstraint(*a->body_, other, frameA, frameB);
    bt_->world.addConstraint(j->constraint_.get(), !j->enableCollision);
    j->bodyA_ = a;
    j->bodyB_ = b;
    a->body_->activate();
    if (b) b->body_->activate();
  }
}

void PhysicsWorld::PushTransforms() {
  for (Collider* c : colliders_) {
    btCollisionObject* o = c->object_.get();
    if (!o) continue;
    const Transform& t = c->transform();
    // Unmoved since the last look (Reconcile just asked): Bullet holds that pose, or one too
    // close to it to resend.
    if (c->poseUnchanged_) continue;
    c->poseStamp_.Take(t, c->center);
    const btTransform pose = ColliderPose(*c);
    if (!Moved(pose, o->getWorldTransform())) continue;
    o->setWorldTransform(pose);
    bt_->world.updateSingleAabb(o);
  }
  for (Rigidbody* rb : bodies_) {
    const Transform& t = rb->transform();
    // As above; a dynamic body's pull writes its transform, so it is looked at again.
    if (rb->poseStamp_.Same(t)) continue;
    rb->poseStamp_.Take(t);
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    btRigidBody& b = *rb->body_;
    if (rb->kinematic_) {
      // Only the world pose: Bullet works out the body's velocity from the move, so it pushes.
      // Bullet never moves a kinematic body itself, so the pose last sent is the one it holds;
      // a creep too small to send adds up until it is sent.
      if (!Moved(pos, rot, rb->syncedPos_, rb->syncedRot_)) continue;
      b.setWorldTransform(ToBt(pos, rot));
    } else if (Moved(pos, rot, rb->syncedPos_, rb->syncedRot_)) {
      // Game code moved a dynamic body: it jumps there, keeping its velocity.
      b.setWorldTransform(ToBt(pos, rot));
      b.setInterpolationWorldTransform(b.getWorldTransform());
      b.activate(true);
      bt_->world.updateSingleAabb(&b);
    }
    rb->syncedPos_ = pos;
    rb->syncedRot_ = rot;
  }
}

void PhysicsWorld::PullTransforms() {
  // Parents first: a child body's pose is written through its parent's new transform.
  std::vector<std::pair<int, Rigidbody*>>& moved = pullOrder_;
  moved.clear();
  for (Rigidbody* rb : bodies_)
    if (!rb->kinematic_ && rb->body_->isActive()) moved.emplace_back(Depth(rb->gameObject()), rb);
  const auto shallower = [](const auto& x, const auto& y) { return x.first < y.first; };
  // Often in order already: then no sort, and no buffer for one.
  if (!std::is_sorted(moved.begin(), moved.end(), shallower))
    std::stable_sort(moved.begin(), moved.end(), shallower);
  for (auto& [depth, rb] : moved) {
    const btTransform& w = rb->body_->getWorldTransform();
    rb->transform().SetPose(ToGlm(w.getOrigin()), glm::normalize(ToGlm(w.getRotation())), rb->syncedPos_,
                            rb->syncedRot_);
  }
}

void PhysicsWorld::FindTriggerEntries() {
  std::set<std::pair<uint64_t, uint64_t>> now;
  btDispatcher& d = bt_->dispatcher;
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (!IsTriggerObject(a) && !IsTriggerObject(b)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > 0.0f) continue;
      Collider* ca = ColliderOf(a, p.m_index0);
      Collider* cb = ColliderOf(b, p.m_index1);
      if (!ca || !cb) break;
      const auto key = ca->id() < cb->id() ? std::pair{ca->id(), cb->id()} : std::pair{cb->id(), ca->id()};
      if (now.insert(key).second && !touching_.count(key)) {
        // The trigger's own object hears first.
        if (IsTriggerObject(a))
          entries_.emplace_back(ca->gameObject(), cb->gameObject());
        else
          entries_.emplace_back(cb->gameObject(), ca->gameObject());
      }
      break;
    }
  }
  touching_ = std::move(now);
}

void PhysicsWorld::SendTriggerEntries(Engine& engine) {
  // Handlers may enable, disable or destroy anything, including colliders of later entries.
  auto entries = std::move(entries_);
  entries_.clear();
  for (auto& [ha, hb] : entries) {
    if (GameObject* a = ha.Get(); a && hb) engine.SendTriggerEnter(*a, *hb);
    if (GameObject* b = hb.Get(); b && ha) engine.SendTriggerEnter(*b, *ha);
  }
}

}  // namespace dl

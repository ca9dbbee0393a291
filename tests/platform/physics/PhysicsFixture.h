/*
 * Builds ground, boxes and balls in the test engine with one call each. The builders place an
 * object before they add its collider, and add the Rigidbody last, so the parts join the world
 * where they are meant to be. The engine owns the objects; the pointers returned are for access
 * only.
 */
#pragma once
// An engine with a physics world and helpers that build the usual test props.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineTest.h"

namespace dltest {

class PhysicsTest : public EngineTest {
 protected:
  dl::PhysicsWorld& physics() { return engine.GetSystem<dl::PhysicsWorld>(); }

  // A static slab whose top face is at y = 0.
  dl::GameObject* Ground(float halfWidth = 50.0f) {
    auto* g = engine.CreateObject("Ground");
    g->transform().localPosition = {0, -0.5f, 0};
    // The slab is 1 m thick and centred at y = -0.5; the default half width makes it 100 m on a
    // side.
    g->AddComponent<dl::BoxCollider>()->size = {2 * halfWidth, 1, 2 * halfWidth};
    return g;
  }
  // A box is static unless body is true, whereas Ball gives its object a Rigidbody by default.
  dl::GameObject* Box(const char* name, glm::vec3 pos, glm::vec3 size = glm::vec3(1), bool body = false,
                      int layer = 0) {
    auto* o = engine.CreateObject(name);
    o->layer = layer;
    o->transform().localPosition = pos;
    o->AddComponent<dl::BoxCollider>()->size = size;
    if (body) o->AddComponent<dl::Rigidbody>();
    return o;
  }
  dl::GameObject* Ball(const char* name, glm::vec3 pos, float radius = 0.5f, bool body = true) {
    auto* o = engine.CreateObject(name);
    o->transform().localPosition = pos;
    o->AddComponent<dl::SphereCollider>()->radius = radius;
    if (body) o->AddComponent<dl::Rigidbody>();
    return o;
  }
  static glm::vec3 Pos(dl::GameObject* o) { return o->transform().position(); }
};

}  // namespace dltest

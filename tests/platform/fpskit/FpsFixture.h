#pragma once
// An engine with physics and input, a floor whose top is at y = 0, and the kit's player standing
// on it at the origin facing +Z with its controls on.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fpskit/CharacterMotor.h"
#include "platform/fpskit/DamageReceiver.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/FpsLayers.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/FpsPlayerRig.h"
#include "platform/fpskit/PlayerLook.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

namespace dltest {

// Hit points that only write down what reached them.
class RecordingReceiver : public dl::DamageReceiver {
 public:
  struct Call {
    float damage;
    glm::vec3 attackDir, attackerPos;
    dl::GameObject* attacker;
    bool isPlayer, isExplosion;
    dl::Rigidbody* hitBody;
    float bodyForce;
  };
  std::vector<Call> calls;
  void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                   dl::GameObject* attacker, bool isPlayer, bool isExplosion, dl::Rigidbody* hitBody,
                   float bodyForce) override {
    calls.push_back({damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, hitBody, bodyForce});
  }
};

class FpsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    physics();
    input();
    Ground();
  }

  dl::PhysicsWorld& physics() { return engine.GetSystem<dl::PhysicsWorld>(); }
  dl::InputSystem& input() { return engine.GetSystem<dl::InputSystem>(); }

  dl::GameObject* Ground(float halfWidth = 50.0f) {
    auto* g = engine.CreateObject("Ground");
    g->transform().localPosition = {0, -0.5f, 0};
    g->AddComponent<dl::BoxCollider>()->size = {2 * halfWidth, 1, 2 * halfWidth};
    return g;
  }
  dl::GameObject* Box(const char* name, glm::vec3 center, glm::vec3 size, int layer = 0) {
    auto* o = engine.CreateObject(name);
    o->layer = layer;
    o->transform().localPosition = center;
    o->AddComponent<dl::BoxCollider>()->size = size;
    return o;
  }
  // The player standing on the floor (capsule centre at 0.92) unless told where.
  dl::FpsRig& Player(glm::vec3 at = {0.0f, 0.92f, 0.0f}) {
    dl::FpsRigOptions o;
    o.position = at;
    o.inputEnabled = true;
    rig = dl::BuildFpsPlayer(engine, o);
    return rig;
  }
  static glm::vec3 Pos(const dl::GameObject* o) { return o->transform().position(); }

  dl::FpsRig rig;
};

}  // namespace dltest

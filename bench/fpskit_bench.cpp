// Per-frame cost of the player's body: one capsule move (walking through a yard of 200 boxes,
// stepping and sliding along them) beside the single engine sphere cast it is built from, and a
// whole frame of a walking, firing player.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/CharacterMotor.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/FpsPlayerRig.h"
#include "platform/fpskit/Weapon.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

// 200 boxes of 0.2 to 1.2 m height over a 30 x 30 m floor: steps, blocks and walls to slide on.
void BuildYard(dl::Engine& e) {
  auto* g = e.CreateObject("Ground");
  g->transform().localPosition = {0, -0.5f, 0};
  g->AddComponent<dl::BoxCollider>()->size = {40, 1, 40};
  uint32_t seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 200; ++i) {
    auto* o = e.CreateObject("box");
    const float h = 0.2f + rnd();
    o->transform().localPosition = {rnd() * 30 - 15, h / 2, rnd() * 30 - 15};
    o->layer = (i % 4 == 0) ? dl::kNpcLayer : 0;
    o->AddComponent<dl::BoxCollider>()->size = {1, h, 1};
  }
  e.GetSystem<dl::PhysicsWorld>().SyncTransforms();
}

void BM_MotorMove(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  BuildYard(e);
  dl::FpsRig rig = dl::BuildFpsPlayer(e, {.position = {0, 0.92f, 0}});
  e.Tick(1.0f / 60);
  float angle = 0.0f;
  for (auto _ : state) {
    // Walking a wide circle at 4 m/s with gravity, as the body's frame does.
    angle += 0.01f;
    const glm::vec3 step(std::cos(angle) * 4.0f / 60, -9.81f / 3600, std::sin(angle) * 4.0f / 60);
    benchmark::DoNotOptimize(rig.motor->Move(step));
  }
}
BENCHMARK(BM_MotorMove);

void BM_SingleSphereCast(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  BuildYard(e);
  const auto& physics = e.GetSystem<dl::PhysicsWorld>();
  float angle = 0.0f;
  for (auto _ : state) {
    angle += 0.01f;
    dl::RaycastHit hit;
    benchmark::DoNotOptimize(physics.SphereCast({0, 0.5f, 0}, 0.4f, {std::cos(angle), 0, std::sin(angle)},
                                                0.1f, dl::kPlayerCollisionMask, hit));
  }
}
BENCHMARK(BM_SingleSphereCast);

void BM_PlayerFrame(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  BuildYard(e);
  dl::FpsRig rig = dl::BuildFpsPlayer(e, {.position = {0, 0.92f, 0}, .inputEnabled = true});
  dl::WeaponData rifle;
  rifle.automatic = true;
  rifle.fireInterval = 0.1f;
  dl::AddWeapon(e, *rig.holder, rifle);
  auto& input = e.GetSystem<dl::InputSystem>();
  input.OnKey(dl::Key::W, true);
  input.OnKey(dl::Key::D, true);
  input.OnMouseButton(dl::MouseButton::Left, true, {0, 0});
  for (auto _ : state) {
    input.OnMouseMove({0, 0}, {3, 0});  // keep turning, so the walk meets new boxes
    e.Tick(1.0f / 60);
  }
}
BENCHMARK(BM_PlayerFrame);

}  // namespace

BENCHMARK_MAIN();

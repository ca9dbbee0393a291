// Cost of the physics layer against raw Bullet: casts among 200 boxes and a step of 100 falling
// boxes, through the engine's world and through a bare btDiscreteDynamicsWorld side by side.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

// 200 one-metre boxes scattered over a 30 x 30 m floor, the same layout for both worlds.
std::vector<btVector3> BoxSpots() {
  std::vector<btVector3> spots;
  // Every call starts from this fixed seed, so separate calls for the engine yard and the raw yard
  // give the same spots.
  uint32_t seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The shift keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1)
    // and x and z in [-15, 15).
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 200; ++i) spots.emplace_back(rnd() * 30 - 15, 0.5f, rnd() * 30 - 15);
  return spots;
}

void BuildEngineYard(dl::Engine& e) {
  auto* g = e.CreateObject("Ground");
  g->transform().localPosition = {0, -0.5f, 0};
  // Here size is the full extent, while btBoxShape takes half extents: 40 x 1 x 40 matches the raw
  // ground's (20, 0.5, 20). Centred at y = -0.5, its top lies at y = 0, where the boxes rest.
  g->AddComponent<dl::BoxCollider>()->size = {40, 1, 40};
  for (const btVector3& p : BoxSpots()) {
    auto* o = e.CreateObject("box");
    o->transform().localPosition = {p.x(), p.y(), p.z()};
    o->AddComponent<dl::BoxCollider>();
  }
  // Comes after all positions are set; the cast benchmarks go straight from here to their queries
  // without stepping.
  e.GetSystem<dl::PhysicsWorld>().SyncTransforms();
}

// Member order matters: the world holds pointers to the four members above it, and the bodies
// point to the shapes, so all of these must outlive their users.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape ground{btVector3(20, 0.5f, 20)};
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  RawWorld() { world.setGravity(btVector3(0, -9.81f, 0)); }
  ~RawWorld() {
    // Bodies is declared last and so destroyed first; taking each body out here keeps the world's
    // destructor from reaching freed ones.
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  // Mass 0 makes a static body and leaves the inertia at zero. The shape is borrowed, the body is
  // owned by the vector, and the world keeps a plain pointer that stays valid when the vector
  // grows.
  void Add(btCollisionShape* shape, const btVector3& at, float mass) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    // With no motion state, the body takes its pose from m_startWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
  }
};

// Rays 30 m long across the yard at head height and slightly down, from varying points.
struct Ray {
  glm::vec3 from, dir;
};
std::vector<Ray> Rays() {
  std::vector<Ray> rays;
  for (int i = 0; i < 64; ++i) {
    const float a = static_cast<float>(i) * 0.7f;
    // Starts lie on a circle of radius 14, above the box tops at y = 1. The 0.3 added to z turns
    // most rays off the centre. For i = 0 the ray leaves (14, 1.7, 0) along about (-0.957, -0.048,
    // 0.287) and drops about 1.4 m over 30 m.
    rays.push_back({{std::cos(a) * 14, 1.7f, std::sin(a) * 14},
                    glm::normalize(glm::vec3(-std::cos(a), -0.05f, -std::sin(a) + 0.3f))});
  }
  return rays;
}

void BM_Raycast_200Boxes(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  BuildEngineYard(e);
  auto& physics = e.GetSystem<dl::PhysicsWorld>();
  const auto rays = Rays();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    dl::RaycastHit hit;
    // Summing the results gives the hit rate and also keeps the casts from being optimised away.
    hits += physics.Raycast(r.from, r.dir, 30.0f, dl::kDefaultRaycastLayers, hit);
  }
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_200Boxes);

// The engine yard's ground and 200 boxes, straight into a bare Bullet world.
void AddRawYard(RawWorld& raw) {
  raw.Add(&raw.ground, btVector3(0, -0.5f, 0), 0);
  for (const btVector3& p : BoxSpots()) raw.Add(&raw.box, p, 0);
}

void BM_RawBulletRaycast_200Boxes(benchmark::State& state) {
  RawWorld raw;
  // Adding a body also enters its bounds in the broadphase, so rays can find it without a step.
  AddRawYard(raw);
  const auto rays = Rays();
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    const btVector3 from(r.from.x, r.from.y, r.from.z);
    // Bullet takes end points instead of a direction and length; dir is unit length, so this spans
    // the same 30 m.
    const btVector3 to = from + btVector3(r.dir.x, r.dir.y, r.dir.z) * 30.0f;
    // A fresh callback per ray, since it keeps the closest fraction found so far; a miss leaves it
    // at 1.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    raw.world.rayTest(from, to, cb);
    benchmark::DoNotOptimize(cb.m_closestHitFraction);
  }
}
BENCHMARK(BM_RawBulletRaycast_200Boxes);

void BM_SphereCast_200Boxes(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  BuildEngineYard(e);
  auto& physics = e.GetSystem<dl::PhysicsWorld>();
  const auto rays = Rays();
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    dl::RaycastHit hit;
    benchmark::DoNotOptimize(physics.SphereCast(r.from, 0.3f, r.dir, 30.0f, dl::kDefaultRaycastLayers, hit));
  }
}
BENCHMARK(BM_SphereCast_200Boxes);

void BM_RawBulletSphereSweep_200Boxes(benchmark::State& state) {
  RawWorld raw;
  AddRawYard(raw);
  const auto rays = Rays();
  // Same radius as the engine's sphere cast, built once outside the timed loop.
  btSphereShape sphere(0.3f);
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    const btVector3 from(r.from.x, r.from.y, r.from.z);
    const btVector3 to = from + btVector3(r.dir.x, r.dir.y, r.dir.z) * 30.0f;
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    raw.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), cb);
    benchmark::DoNotOptimize(cb.m_closestHitFraction);
  }
}
BENCHMARK(BM_RawBulletSphereSweep_200Boxes);

// 100 boxes dropped in a 10 x 10 grid, stepped while they fall and settle (the clock restarts
// the drop every 240 steps so the measure is not of sleeping boxes).
void BM_Step_100DynamicBoxes(benchmark::State& state) {
  dl::Log::SetEcho(false);
  auto e = std::make_unique<dl::Engine>();
  std::vector<dl::GameObject*> boxes;
  // Needs all 100 entries in boxes, each with a Rigidbody, so it is first called after the
  // creation loop.
  auto drop = [&] {
    for (int i = 0; i < 100; ++i) {
      // Integer division gives the row: i = 37 lands at (3.5, 1.9, -2.5). The 1.5 m spacing leaves
      // 0.5 m between unrotated boxes, and each row starts 0.3 m higher than the last.
      boxes[i]->transform().localPosition = {float(i % 10) * 1.5f - 7, 1 + float(i / 10) * 0.3f,
                                             float(i / 10) * 1.5f - 7};
      boxes[i]->transform().localRotation = glm::quat(1, 0, 0, 0);
      boxes[i]->GetComponent<dl::Rigidbody>()->SetVelocity({0, 0, 0});
    }
  };
  auto* g = e->CreateObject("Ground");
  g->transform().localPosition = {0, -0.5f, 0};
  g->AddComponent<dl::BoxCollider>()->size = {40, 1, 40};
  for (int i = 0; i < 100; ++i) {
    auto* o = e->CreateObject("box");
    o->AddComponent<dl::BoxCollider>();
    o->AddComponent<dl::Rigidbody>();
    boxes.push_back(o);
  }
  drop();
  auto& physics = e->GetSystem<dl::PhysicsWorld>();
  int n = 0;
  for (auto _ : state) {
    // Counts before testing, so the drop comes just before steps 240, 480 and so on, with its cost
    // kept off the clock.
    if (++n % 240 == 0) {
      state.PauseTiming();
      drop();
      state.ResumeTiming();
    }
    physics.Step(*e);
  }
}
BENCHMARK(BM_Step_100DynamicBoxes)->Unit(benchmark::kMicrosecond);

void BM_RawBulletStep_100DynamicBoxes(benchmark::State& state) {
  RawWorld raw;
  raw.Add(&raw.ground, btVector3(0, -0.5f, 0), 0);
  // All start at the origin, overlapping; drop() must spread them before the first step.
  for (int i = 0; i < 100; ++i) raw.Add(&raw.box, btVector3(0, 0, 0), 1);
  auto drop = [&] {
    for (int i = 0; i < 100; ++i) {
      // Index 0 is the ground, so box i is body i + 1.
      btRigidBody& b = *raw.bodies[i + 1];
      btTransform t = btTransform::getIdentity();
      t.setOrigin(btVector3(float(i % 10) * 1.5f - 7, 1 + float(i / 10) * 0.3f, float(i / 10) * 1.5f - 7));
      b.setWorldTransform(t);
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
      // Bullet puts resting bodies to sleep, and moving one does not wake it; without this a
      // sleeping box would hang at its new spot.
      b.activate(true);
    }
  };
  drop();
  int n = 0;
  for (auto _ : state) {
    if (++n % 240 == 0) {
      state.PauseTiming();
      drop();
      state.ResumeTiming();
    }
    // Zero substeps makes Bullet advance the whole 1/60 s as one step, with no time carried over,
    // so each iteration does exactly one.
    raw.world.stepSimulation(1.0f / 60.0f, 0);
  }
}
BENCHMARK(BM_RawBulletStep_100DynamicBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

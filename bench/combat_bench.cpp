// Zombies round a moving player: 10, 100 and 1000 of the level's own zombies on a floor whose
// area grows with their number (one zombie per 100 m^2, a box of cover per 400 m^2). Each walks
// its own beat between two points near where it starts and hunts the player once within its chase
// radius, as in a level. Each frame is a whole engine tick, beside the bare library work of the
// same agents in the same run: a dtCrowd whose agents are sent where the zombies go (the player
// within 18 m, else the next point of the beat, re-aimed only when the goal moved), updated, and a
// Bullet world stepping their kinematic capsules. The player's eye looks the way it walks;
// figures out of its sight (or lost in the level's haze) keep their clocks but do not pose, and
// the zombies among them far off on their beats walk without steering round each other (the
// share of those, low_detail, is the game's own rule at work, not a switch of the benchmark's).
//
// Counters: engine_ms and bare_ms per frame, vs_bare (engine / bare, goal <= 1.25), and on the
// 1000 run scale_1000_vs_100, the engine's per-zombie cost at 1000 over that at 100 (goal <= 1.2),
// beside bare_scale_1000_vs_100, the same growth of the bare libraries' own work.
//
// BM_RestingBodies: the same yard with its 100 zombies, once with 100 dead bodies lying at rest
// (zombies killed through their own death, their ragdolls settled) and once with none, ticked
// frame for frame in the same run. Counter bodies_100_vs_0: the tick with the bodies over the
// tick without (goal <= 1.1).
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "combat/CharacterDamage.h"
#include "combat/EnemyScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "scenes/EnemyPrefabs.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kAreaPerZombie = 100.0f;
constexpr float kAreaPerBox = 400.0f;
// The zombie prefab's tuning, mirrored on the bare side.
constexpr float kChase = 18.0f, kCatch = 1.7f, kWalk = 1.0f, kRun = 2.8f, kReach = 2.0f;
constexpr float kRetarget = 0.05f;  // the engine's agents are not re-aimed at a goal this close

struct Yard {
  float side = 0.0f;
  std::vector<glm::vec3> boxes;  // centres; every box is 2 x 2 x 2 m
  std::vector<glm::vec3> starts;
  std::vector<glm::vec3> beats;  // each zombie's second point
};

Yard MakeYard(int n) {
  Yard y;
  y.side = std::sqrt(kAreaPerZombie * static_cast<float>(n));
  std::mt19937 rng(11);
  const float h = y.side * 0.5f - 2.0f;
  std::uniform_real_distribution<float> pos(-h, h);
  const int boxes = std::max(1, static_cast<int>(y.side * y.side / kAreaPerBox));
  for (int i = 0; i < boxes; ++i) {
    glm::vec3 c{pos(rng), 1.0f, pos(rng)};
    if (glm::length(glm::vec2(c.x, c.z)) > 8.0f) y.boxes.push_back(c);  // the player's ring stays open
  }
  return y;
}

void PlaceZombies(Yard& y, int n, const dl::NavMesh& mesh) {
  std::mt19937 rng(5);
  const float h = y.side * 0.5f - 2.0f;
  std::uniform_real_distribution<float> pos(-h, h), turn(0.0f, 6.2831853f);
  while (static_cast<int>(y.starts.size()) < n) {
    dl::NavHit a, b;
    if (!mesh.SamplePosition({pos(rng), 0, pos(rng)}, 0.3f, a)) continue;
    const float t = turn(rng);
    if (!mesh.SamplePosition(a.position + 6.0f * glm::vec3(std::cos(t), 0, std::sin(t)), 0.3f, b)) continue;
    y.starts.push_back(a.position);
    y.beats.push_back(b.position);
  }
}

dl::NavGeometry Geometry(const Yard& y) {
  dl::NavGeometry g;
  g.AddGround({0, 0, 0}, {y.side, y.side});
  for (const glm::vec3& b : y.boxes) g.AddObstacle(b, glm::vec3(1.0f));
  return g;
}

// Where the player walks: a circle of 5 m round the middle at 1.5 m/s.
glm::vec3 PlayerAt(long long frame) {
  const float a = 0.3f * kDt * static_cast<float>(frame);
  return {5.0f * std::cos(a), 0.92f, 5.0f * std::sin(a)};
}

// The engine's side: the level's zombies, awake, each on its own beat.
struct EngineSide {
  dl::Engine engine;
  dl::GameObject* player = nullptr;
  dl::GameObject* eye = nullptr;  // looks the way the player walks
  std::vector<EnemyScript*> zombies;
  bool ok = false;

  EngineSide(int n, Yard& yard) {
    engine.GetSystem<dl::PhysicsWorld>();
    auto* sky = engine.CreateObject("Sky")->AddComponent<dl::RenderSettings>();
    sky->fogDensity = 0.018f;  // a level's usual haze
    auto& nav = engine.GetSystem<dl::NavigationSystem>();
    nav.SetMaxAgents(n);
    dl::GameObject* ground = engine.CreateObject("Ground");
    ground->transform().localPosition = {0, -0.5f, 0};
    ground->AddComponent<dl::BoxCollider>()->size = {yard.side, 1, yard.side};
    for (const glm::vec3& b : yard.boxes) {
      dl::GameObject* o = engine.CreateObject("Cover");
      o->transform().localPosition = b;
      o->AddComponent<dl::BoxCollider>()->size = glm::vec3(2.0f);
    }
    if (!nav.Build(Geometry(yard)).ok()) return;
    PlaceZombies(yard, n, *nav.navMesh());
    player = engine.CreateObject("Player");
    player->tag = "Player";
    player->transform().localPosition = PlayerAt(0);
    auto* cap = player->AddComponent<dl::CapsuleCollider>();
    cap->radius = 0.4f;
    cap->height = 1.8f;
    player->AddComponent<dl::Rigidbody>()->SetKinematic(true);
    player->AddComponent<dl::FpsPlayer>()->hitPoints = 1e9f;  // takes the blows and lives on
    eye = engine.CreateObject("Main Camera", player);
    eye->tag = "MainCamera";
    eye->transform().localPosition = {0, 0.7f, 0};
    eye->AddComponent<dl::Camera>();
    std::vector<dl::GameObject*> points;
    for (int i = 0; i < n; ++i) {
      const size_t k = static_cast<size_t>(i);
      EnemySpawn spawn{"zombie", yard.starts[k], 0.0f, "zombie " + std::to_string(i)};
      dl::GameObject* z = BuildEnemy(engine, spawn, {player, {}});
      z->SetActive(true);
      zombies.push_back(z->GetComponent<EnemyScript>());
      for (const glm::vec3& p : {yard.starts[k], yard.beats[k]}) {
        dl::GameObject* w = engine.CreateObject("Beat");
        w->transform().localPosition = p;
        points.push_back(w);
      }
    }
    engine.Tick(kDt);  // the zombies start; then each gets its own beat
    for (size_t k = 0; k < zombies.size(); ++k) {
      zombies[k]->FirstEnemyWaypoints = {points[2 * k], points[2 * k + 1]};
      zombies[k]->currentWaypoint = 1;
    }
    ok = true;
  }
  // Zombies killed round the yard (outside the player's ring), their bodies left to settle.
  void LeaveBodies(int count, const Yard& yard) {
    std::mt19937 rng(7);
    const float h = yard.side * 0.5f - 2.0f;
    std::uniform_real_distribution<float> pos(-h, h);
    const dl::NavMesh& mesh = *engine.GetSystem<dl::NavigationSystem>().navMesh();
    std::vector<CharacterDamage*> doomed;
    while (static_cast<int>(doomed.size()) < count) {
      dl::NavHit at;
      if (!mesh.SamplePosition({pos(rng), 0, pos(rng)}, 0.3f, at) ||
          glm::length(glm::vec2(at.position.x, at.position.z)) < 9.0f)
        continue;
      EnemySpawn spawn{"zombie", at.position, 0.0f, "fallen " + std::to_string(doomed.size())};
      dl::GameObject* z = BuildEnemy(engine, spawn, {player, {}});
      z->SetActive(true);
      auto* hp = z->GetComponent<CharacterDamage>();
      hp->bodyStayTime = 1e6f;  // they lie for the whole run
      doomed.push_back(hp);
    }
    engine.Tick(kDt);
    for (CharacterDamage* hp : doomed) hp->hitPoints = 0.0f;
    for (int i = 0; i < 60 * 4; ++i) engine.Tick(kDt);  // removed after 0.35 s, then they fall and rest
  }
  void Frame(long long f) {
    const glm::vec3 at = PlayerAt(f), next = PlayerAt(f + 1);
    player->transform().SetPosition(at);
    player->transform().SetRotation(glm::quatLookAt(-glm::normalize(next - at), glm::vec3(0, 1, 0)));
    engine.Tick(kDt);
  }
};

// The bare libraries doing the same agents' work.
struct BareSide {
  struct Agent {
    glm::vec3 points[2];
    int next = 1;
    glm::vec3 aimed{1e9f};
    bool running = false;
  };
  dtCrowd* crowd = nullptr;
  const dl::NavMesh* mesh = nullptr;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(1, 0.5f, 1)};
  btBoxShape boxShape{btVector3(1, 1, 1)};
  btCapsuleShape capsule{0.35f, 1.1f};
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<Agent> agents;
  size_t firstCapsule = 0;

  BareSide(const Yard& yard, const dl::NavMesh* navMesh) : mesh(navMesh) {
    const int n = static_cast<int>(yard.starts.size());
    world.setGravity(btVector3(0, -9.81f, 0));
    groundShape.setLocalScaling(btVector3(yard.side * 0.5f, 1, yard.side * 0.5f));
    Add(&groundShape, btVector3(0, -0.5f, 0), false);
    for (const glm::vec3& b : yard.boxes) Add(&boxShape, btVector3(b.x, b.y, b.z), false);
    firstCapsule = bodies.size();
    for (int i = 0; i <= n; ++i) Add(&capsule, btVector3(0, 0.9f, 0), true);  // the zombies and the player
    crowd = dtAllocCrowd();
    crowd->init(n, std::max(1.0f, mesh->settings().agentRadius * 2.0f), mesh->detourMesh());
    for (int i = 0; i < n; ++i) {
      const dtCrowdAgentParams walk = Params(false);
      crowd->addAgent(&yard.starts[static_cast<size_t>(i)].x, &walk);
      agents.push_back({{yard.starts[static_cast<size_t>(i)], yard.beats[static_cast<size_t>(i)]}});
    }
  }
  ~BareSide() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    dtFreeCrowd(crowd);
  }
  static dtCrowdAgentParams Params(bool running) {
    dtCrowdAgentParams q{};
    q.radius = 0.4f;
    q.height = 1.8f;
    q.maxAcceleration = 10.0f;
    q.maxSpeed = running ? kRun : kWalk;
    q.collisionQueryRange = q.radius * 12.0f;
    q.pathOptimizationRange = q.radius * 30.0f;
    q.separationWeight = 2.0f;
    q.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    return q;
  }
  void Add(btCollisionShape* shape, const btVector3& at, bool kinematic) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(at);
    states.push_back(std::make_unique<btDefaultMotionState>(t));
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, states.back().get(), shape);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    if (kinematic) {
      bodies.back()->setCollisionFlags(bodies.back()->getCollisionFlags() |
                                       btCollisionObject::CF_KINEMATIC_OBJECT);
      bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    }
    world.addRigidBody(bodies.back().get());
  }
  void Aim(int i, Agent& a, const glm::vec3& goal) {
    if (glm::distance(goal, a.aimed) < kRetarget) return;
    glm::vec3 onMesh;
    const dtPolyRef ref = mesh->FindNearest(goal, glm::vec3(6, 4, 6), &onMesh);
    if (!ref) return;
    crowd->requestMoveTarget(i, ref, &onMesh.x);
    a.aimed = goal;
  }
  void Frame(long long f) {
    const glm::vec3 player = PlayerAt(f);
    for (int i = 0; i < static_cast<int>(agents.size()); ++i) {
      Agent& a = agents[static_cast<size_t>(i)];
      const glm::vec3 at(crowd->getAgent(i)->npos[0], crowd->getAgent(i)->npos[1],
                         crowd->getAgent(i)->npos[2]);
      const float d = glm::distance(at, player);
      const bool run = d <= kChase;
      if (run != a.running) {
        a.running = run;
        const dtCrowdAgentParams p = Params(run);
        crowd->updateAgentParameters(i, &p);
      }
      if (d <= kCatch) {
        Aim(i, a, at);
      } else if (run) {
        Aim(i, a, player);
      } else {
        if (glm::distance(at, a.points[a.next]) < kReach) a.next ^= 1;
        Aim(i, a, a.points[a.next]);
      }
    }
    crowd->update(kDt, nullptr);
    for (size_t i = 0; i < agents.size(); ++i) {
      const float* p = crowd->getAgent(static_cast<int>(i))->npos;
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(p[0], p[1] + 0.9f, p[2]));
      states[firstCapsule + i]->setWorldTransform(t);
    }
    world.stepSimulation(kDt, 1, kDt);
  }
};

// Per-zombie milliseconds of every repetition so far, by size: the 1000 run is compared with the
// median of the 100 runs, not with whichever ran last on a busy machine.
std::map<int, std::vector<double>> g_perZombieMs, g_barePerZombieMs;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ZombiesHuntingThePlayer(benchmark::State& state) {
  dl::Log::SetEcho(false);
  const int n = static_cast<int>(state.range(0));
  Yard yard = MakeYard(n);
  EngineSide eng(n, yard);
  if (!eng.ok) {
    state.SkipWithError("no navigation mesh");
    return;
  }
  BareSide bare(yard, eng.engine.GetSystem<dl::NavigationSystem>().navMesh());
  long long frame = 0;
  for (int i = 0; i < 60; ++i, ++frame) {  // paths found, everyone on the way
    eng.Frame(frame);
    bare.Frame(frame);
  }
  using Clock = std::chrono::steady_clock;
  double engineS = 0.0, bareS = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    eng.Frame(frame);
    const auto t1 = Clock::now();
    bare.Frame(frame);
    const auto t2 = Clock::now();
    ++frame;
    const double e = std::chrono::duration<double>(t1 - t0).count();
    engineS += e;
    bareS += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(e);
  }
  const double frames = static_cast<double>(state.iterations());
  const double engineMs = 1000.0 * engineS / frames, bareMs = 1000.0 * bareS / frames;
  state.counters["engine_ms"] = engineMs;
  state.counters["bare_ms"] = bareMs;
  state.counters["vs_bare"] = engineMs / bareMs;
  int lowDetail = 0;
  for (const EnemyScript* z : eng.zombies)
    if (const dl::NavMeshAgent* a = z->agent.Get(); a && a->lowDetail) ++lowDetail;
  state.counters["low_detail"] = static_cast<double>(lowDetail) / n;
  g_perZombieMs[n].push_back(engineMs / n);
  g_barePerZombieMs[n].push_back(bareMs / n);
  if (n == 1000 && g_perZombieMs.count(100)) {
    state.counters["scale_1000_vs_100"] = engineMs / n / Median(g_perZombieMs[100]);
    // The libraries' own growth in the same run, for comparison.
    state.counters["bare_scale_1000_vs_100"] = bareMs / n / Median(g_barePerZombieMs[100]);
  }
}
void BM_RestingBodies(benchmark::State& state) {
  dl::Log::SetEcho(false);
  const int n = 100, bodies = static_cast<int>(state.range(0));
  Yard yard = MakeYard(n);
  EngineSide with(n, yard), without(n, yard);
  if (!with.ok || !without.ok) {
    state.SkipWithError("no navigation mesh");
    return;
  }
  with.LeaveBodies(bodies, yard);
  int lying = 0;
  for (const auto& o : with.engine.objects())
    if (o->name().rfind("fallen ", 0) == 0 && o->name().find(" body") != std::string::npos) ++lying;
  if (lying != bodies) {
    state.SkipWithError("the zombies left no bodies");
    return;
  }
  // The other side waits as long, so both have the same frame count and zombie positions.
  for (int i = 0; i < 60 * 4 + 1; ++i) without.engine.Tick(kDt);
  long long frame = 0;
  for (int i = 0; i < 60; ++i, ++frame) {
    with.Frame(frame);
    without.Frame(frame);
  }
  using Clock = std::chrono::steady_clock;
  double withS = 0.0, withoutS = 0.0;
  for (auto _ : state) {
    // Alternate which side goes first, so neither always meets a warm cache.
    const bool first = (frame & 1) == 0;
    const auto t0 = Clock::now();
    (first ? with : without).Frame(frame);
    const auto t1 = Clock::now();
    (first ? without : with).Frame(frame);
    const auto t2 = Clock::now();
    ++frame;
    const double a = std::chrono::duration<double>(t1 - t0).count(),
                 b = std::chrono::duration<double>(t2 - t1).count();
    withS += first ? a : b;
    withoutS += first ? b : a;
    state.SetIterationTime(first ? a : b);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["with_ms"] = 1000.0 * withS / frames;
  state.counters["without_ms"] = 1000.0 * withoutS / frames;
  state.counters["bodies_" + std::to_string(bodies) + "_vs_0"] = withS / withoutS;
  int simulated = 0;
  for (const auto& o : with.engine.objects())
    if (o->layer == 2 && o->GetComponent<dl::Rigidbody>()) ++simulated;
  state.counters["limbs_simulated"] = simulated;  // once at rest, none
}
BENCHMARK(BM_RestingBodies)->Arg(100)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ZombiesHuntingThePlayer)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

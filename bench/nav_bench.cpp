// Navigation costs: baking a level-sized mesh, one path query, and a frame of crowd movement
// through the engine, each beside the bare library call on the same mesh.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <random>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"

namespace {

// A 100 x 100 m floor with 200 boxes of 1 to 3 m a side, turned every which way.
dl::NavGeometry Level() {
  dl::NavGeometry g;
  g.AddGround({0, 0, 0}, {100, 100});
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-48.0f, 48.0f), half(0.5f, 1.5f), yaw(0.0f, 3.14159f);
  for (int i = 0; i < 200; ++i)
    g.AddObstacle({pos(rng), 1.0f, pos(rng)}, {half(rng), 1.0f, half(rng)},
                  glm::angleAxis(yaw(rng), glm::vec3(0, 1, 0)));
  return g;
}

const dl::NavMesh& SharedMesh() {
  static std::unique_ptr<dl::NavMesh> mesh = dl::NavMeshBuilder::Build(Level()).mesh;
  return *mesh;
}

// Points on the open floor, the same every run.
std::vector<glm::vec3> FloorPoints(const dl::NavMesh& mesh, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pos(-47.0f, 47.0f);
  std::vector<glm::vec3> out;
  while (static_cast<int>(out.size()) < n) {
    dl::NavHit hit;
    if (mesh.SamplePosition({pos(rng), 0, pos(rng)}, 0.2f, hit)) out.push_back(hit.position);
  }
  return out;
}

void BM_NavMeshBuild_100m_200Boxes(benchmark::State& state) {
  const dl::NavGeometry g = Level();
  for (auto _ : state) {
    dl::NavBuildResult r = dl::NavMeshBuilder::Build(g);
    if (!r.ok()) state.SkipWithError(r.message.c_str());
    benchmark::DoNotOptimize(r.mesh);
  }
}
BENCHMARK(BM_NavMeshBuild_100m_200Boxes)->Unit(benchmark::kMillisecond);

// NavMesh::FindPath: both ends snapped onto the mesh, the search, and the corner list.
void BM_NavMeshFindPath(benchmark::State& state) {
  const dl::NavMesh& mesh = SharedMesh();
  const auto a = FloorPoints(mesh, 256, 1), b = FloorPoints(mesh, 256, 2);
  size_t i = 0;
  for (auto _ : state) {
    dl::NavPath p = mesh.FindPath(a[i & 255], b[i & 255]);
    benchmark::DoNotOptimize(p.corners.data());
    ++i;
  }
}
BENCHMARK(BM_NavMeshFindPath)->Unit(benchmark::kMicrosecond);

// The library's polygon search alone, on the same pairs.
void BM_RawDetourFindPath(benchmark::State& state) {
  const dl::NavMesh& mesh = SharedMesh();
  const auto a = FloorPoints(mesh, 256, 1), b = FloorPoints(mesh, 256, 2);
  std::vector<dtPolyRef> ra, rb;
  for (int k = 0; k < 256; ++k) {
    ra.push_back(mesh.FindNearest(a[k], glm::vec3(1), nullptr));
    rb.push_back(mesh.FindNearest(b[k], glm::vec3(1), nullptr));
  }
  dtPolyRef path[512];
  int n = 0;
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 255;
    mesh.query()->findPath(ra[k], rb[k], &a[k].x, &b[k].x, &mesh.filter(), path, &n, 512);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_RawDetourFindPath)->Unit(benchmark::kMicrosecond);

// One engine frame with N agents crossing the level (and nothing else in the scene); an agent
// that arrives is sent on to its next point.
void BM_AgentsFrame(benchmark::State& state) {
  dl::Log::SetEcho(false);
  const int n = static_cast<int>(state.range(0));
  dl::Engine engine;
  auto& nav = engine.GetSystem<dl::NavigationSystem>();
  nav.SetMaxAgents(n);
  if (!nav.Build(Level()).ok()) state.SkipWithError("no mesh");
  const auto starts = FloorPoints(*nav.navMesh(), n, 3), goals = FloorPoints(*nav.navMesh(), 512, 4);
  std::vector<dl::NavMeshAgent*> agents;
  for (int k = 0; k < n; ++k) {
    dl::GameObject* o = engine.CreateObject("agent");
    o->transform().SetPosition(starts[k]);
    agents.push_back(o->AddComponent<dl::NavMeshAgent>());
    agents.back()->SetDestination(goals[k]);
  }
  std::vector<size_t> goal(n);
  for (int k = 0; k < n; ++k) goal[k] = static_cast<size_t>(k);
  size_t next = static_cast<size_t>(n);
  for (int f = 0; f < 120; ++f) engine.Tick(1.0f / 60);  // paths found, everyone walking
  for (auto _ : state) {
    for (int k = 0; k < n; ++k)
      if (glm::distance(agents[k]->transform().position(), goals[goal[k]]) < 0.5f) {
        goal[k] = next++ & 511;
        agents[k]->SetDestination(goals[goal[k]]);
      }
    engine.Tick(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AgentsFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// dtCrowd::update alone on the same mesh and the same kind of walk.
void BM_RawCrowdUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const dl::NavMesh& mesh = SharedMesh();
  const auto starts = FloorPoints(mesh, n, 3), goals = FloorPoints(mesh, 512, 4);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(n, 1.0f, mesh.detourMesh());
  dtCrowdAgentParams p{};
  p.radius = 0.5f;
  p.height = 2.0f;
  p.maxAcceleration = 8.0f;
  p.maxSpeed = 3.5f;
  p.collisionQueryRange = 6.0f;
  p.pathOptimizationRange = 15.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  std::vector<size_t> goal(n);
  auto send = [&](int idx, size_t g) {
    goal[idx] = g;
    crowd->requestMoveTarget(idx, mesh.FindNearest(goals[g], glm::vec3(1), nullptr), &goals[g].x);
  };
  for (int k = 0; k < n; ++k) send(crowd->addAgent(&starts[k].x, &p), static_cast<size_t>(k));
  size_t next = static_cast<size_t>(n);
  for (int f = 0; f < 120; ++f) crowd->update(1.0f / 60, nullptr);
  for (auto _ : state) {
    for (int k = 0; k < n; ++k)
      if (glm::distance(glm::make_vec3(crowd->getAgent(k)->npos), goals[goal[k]]) < 0.5f)
        send(k, next++ & 511);
    crowd->update(1.0f / 60, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * n);
  dtFreeCrowd(crowd);
}
BENCHMARK(BM_RawCrowdUpdate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

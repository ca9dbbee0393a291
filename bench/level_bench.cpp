// The level scene's costs, each beside the bare library work of the same job measured in the same
// run (counter vs_bare = engine / bare):
//   - one headless frame of the heaviest level while playing (every woken enemy hunting the
//     player), against a bare Bullet world holding the same colliders stepped once and asked the
//     same casts the frame asked, plus a bare Detour crowd of the same agents updated once;
//   - loading the level (reading and checking data/levels.json), building the scene and baking
//     its navigation mesh, against a bare Recast bake of the same geometry; and loading it again
//     (a restart, which keeps the baked mesh) against that first load (reload_vs_first);
//   - that frame drawn at 1280x720 offscreen (software GL on machines without a GPU), in ms.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "level/TimerScript.h"
#include "level/UIManager.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdSimSettings.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/render/GlContext.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameplayScene.h"
#include "scenes/GameplayWorld.h"
#include "scenes/LevelJump.h"
#include "scenes/Scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
// The engine's tick, the bare Bullet step and the bare crowd update share this step, so both sides
// of a comparison advance by the same simulated time.
constexpr float kStep = 1.0f / 60;
constexpr int kHeaviestLevel = 10;  // eight enemies awake, the most solids

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The program's start, straight into a level, on the fixed clock with the objectives confirmed
// and `playSeconds` played.
std::unique_ptr<dl::Engine> StartLevel(int level, double playSeconds, std::string* error) {
  dl::Log::SetEcho(false);
  // Prefs, settings, audio and the game data are reached through static calls and not through the
  // engine, so they are set up again for each engine made here; three benchmarks call this
  // function in one process.
  dl::Prefs::Get().OpenInMemory();
  dl::Settings::Get().OpenInMemory();
  dl::AudioUtility::Shutdown();
  dl::AudioUtility::Configure({.silent = true, .openDevice = {}});
  GameDataAsset::Reset();
  auto e = std::make_unique<dl::Engine>();
  dl::ads::AdSimSettings sim;
  if (!dl::ads::LoadAdSimSettings(dl::ContentPath("ad_networks.json").string(), {}, sim, error))
    return nullptr;
  dl::ads::ConfigureAdSdks(*e, sim);
  e->GetSystem<dl::UiSystem>().SetScreenSize({1280, 720});
  RegisterGameScenes(*e);
  // The level number has to be requested before the loading scene is entered, as that scene is
  // what leads on to gameplay.
  RequestStartLevel(level);
  e->LoadScene(scenes::kLoading);
  // The loading scene gets at most ten ticks to hand over to gameplay. One more tick then gives
  // the new scene a frame of its own before UIManager::Instance is read; a null there is how a
  // failed start shows.
  for (int i = 0; i < 10 && e->activeScene() != scenes::kGameplay; ++i) e->Tick(kStep);
  e->Tick(kStep);
  if (!UIManager::Instance) {
    *error = "the level did not come up";
    return nullptr;
  }
  UIManager::Instance->ObjectPannelOKBtnClick();
  // With this step 4 seconds come to 240 ticks, and 0 seconds to none.
  for (double t = 0; t < playSeconds; t += kStep) e->Tick(kStep);
  return e;
}

// --- Bare Bullet: the same colliders, stepped, asked the same casts ---------------------------

struct BareWorld {
  // Member order matters here. The world keeps pointers to the four parts above it, so they are
  // built before it and destroyed after it. Objects come after shapes, so each object goes before
  // the shape it points at.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  // Copies the colliders once, where they stand at that moment. Nothing moves them afterwards, so
  // a collider that moves in the engine later stays at its old place here.
  explicit BareWorld(dl::Engine& e) {
    world.setGravity({0, -9.81f, 0});
    for (const auto& obj : e.objects()) {
      if (!obj->activeInHierarchy()) continue;
      for (const auto& c : obj->components()) {
        auto* col = dynamic_cast<dl::Collider*>(c.get());
        if (!col || !col->enabled()) continue;
        const glm::vec3 scale = obj->transform().lossyScale();
        std::unique_ptr<btCollisionShape> shape;
        // Bullet boxes take half extents: a size of 2 under a scale of 3 gives 3, and the absolute
        // value keeps a mirrored scale from making it negative. A Bullet capsule's height runs
        // between the cap centres, so height 2 with radius 0.5 gives 1, held at 0 for a capsule
        // shorter than its two caps. Any other collider type is left out.
        if (auto* b = dynamic_cast<dl::BoxCollider*>(col))
          shape = std::make_unique<btBoxShape>(dl::physics::ToBt(glm::abs(b->size * scale) * 0.5f));
        else if (auto* cap = dynamic_cast<dl::CapsuleCollider*>(col))
          shape =
              std::make_unique<btCapsuleShape>(cap->radius, std::max(0.0f, cap->height - 2 * cap->radius));
        else if (auto* s = dynamic_cast<dl::SphereCollider*>(col))
          shape = std::make_unique<btSphereShape>(s->radius);
        else
          continue;
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        // The collider's centre is an offset in the object's own space, so it goes through the
        // transform before it can serve as a world position.
        const glm::vec3 at = obj->transform().TransformPoint(col->center);
        o->setWorldTransform(dl::physics::ToBt(at, obj->transform().rotation()));
        // The user index carries the layer, which Masked::needsCollision reads back to test
        // against a cast's mask.
        o->setUserIndex(obj->layer);
        if (col->isTrigger)
          o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // As the engine files them: solids without a body are static, bodies here are kinematic
        // (the player's, the enemies'), so only they meet the static world in the broadphase.
        const dl::Rigidbody* body = nullptr;
        // Climbs from the collider's own object towards the root and stops at the first Rigidbody,
        // so a collider on a child object counts as part of the body above it.
        for (const dl::GameObject* p = obj.get(); p && !body; p = p->parent())
          body = p->GetComponent<dl::Rigidbody>();
        if (!body) {
          o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
          world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else {
          o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
          // Keeps the object from ever falling asleep, since Bullet skips a pair in which neither
          // side is active.
          o->setActivationState(DISABLE_DEACTIVATION);
          world.addCollisionObject(o.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
        }
        // Moving the unique_ptrs leaves the shape and the object at the same addresses, so the raw
        // pointers already handed to Bullet stay valid.
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(o));
      }
    }
  }
  ~BareWorld() {
    // The vectors are destroyed before the world, so the objects must leave it first; otherwise
    // the world's own destructor would reach into freed objects.
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  // The casts keep to the layers they asked for and pass through triggers, as the game's do.
  template <class Base>
  struct Masked : Base {
    // One bit per layer: a mask of 8 lets through layer 3 alone, since (8 >> 3) & 1 is 1. The
    // shift needs layers from 0 to 31.
    uint32_t mask;
    Masked(const btVector3& a, const btVector3& b, uint32_t m) : Base(a, b), mask(m) {}
    // Replaces Bullet's own filter group test entirely, so the groups given to addCollisionObject
    // have no say in these casts.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
      return ((mask >> o->getUserIndex()) & 1u) != 0;
    }
  };

  // Replays one recorded cast with the matching Bullet query: a ray when the radius is zero or
  // less, a capsule sweep when there is a half segment, otherwise a sphere sweep. The hits are
  // dropped, as only the time is wanted.
  void Cast(const dl::PhysicsWorld::CastRecord& c, btSphereShape& probe) {
    // A zero direction cannot be normalized, so it falls back to +Z. The length is capped because
    // an unbounded distance would put the end point at infinity.
    const glm::vec3 dir = glm::length(c.direction) > 0 ? glm::normalize(c.direction) : glm::vec3(0, 0, 1);
    const float len = std::min(c.maxDistance, dl::PhysicsWorld::kMaxCastDistance);
    const btVector3 from = dl::physics::ToBt(c.origin), to = dl::physics::ToBt(c.origin + dir * len);
    if (c.radius <= 0.0f) {
      // The kind of callback affects the cost: the closest-hit one shortens the ray as it finds
      // hits, while the all-hits one has to gather everything along the full length.
      if (c.all) {
        Masked<btCollisionWorld::AllHitsRayResultCallback> cb(from, to, c.layerMask);
        world.rayTest(from, to, cb);
      } else {
        Masked<btCollisionWorld::ClosestRayResultCallback> cb(from, to, c.layerMask);
        world.rayTest(from, to, cb);
      }
      return;
    }
    Masked<btCollisionWorld::ClosestConvexResultCallback> cb(from, to, c.layerMask);
    // Both ends have the same identity rotation, so the shape slides without turning and a capsule
    // stays upright along Y.
    const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    if (c.halfSegment > 0.0f) {
      // The height is again the distance between the cap centres, so a half segment of 0.5 becomes
      // 1.
      const btCapsuleShape capsule(c.radius, 2.0f * c.halfSegment);
      world.convexSweepTest(&capsule, start, end, cb);
      return;
    }
    // The caller's one sphere is resized for each cast, which saves building a shape inside the
    // timed section.
    probe.setUnscaledRadius(c.radius);
    world.convexSweepTest(&probe, start, end, cb);
  }
};

// --- Bare Detour crowd: the same agents on the same mesh ----------------------------------------

struct BareCrowd {
  dtCrowd* crowd = dtAllocCrowd();
  const dl::NavMesh* mesh;
  // Pairs a game agent with its index in the bare crowd, and remembers the last target and halted
  // state passed on so that Follow acts only on changes.
  struct Mirror {
    dl::Handle<dl::NavMeshAgent> agent;
    int index;
    glm::vec3 target;
    bool halted;
  };
  std::vector<Mirror> agents;

  // A radius of 0.5 gives a query range of 6 and a path optimization range of 15. A halted agent
  // gets no speed and neither avoidance nor separation, so it also costs less to update.
  static dtCrowdAgentParams Params(const dl::NavMeshAgent& a, bool halted) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = halted ? 0.0f : a.speed;
    p.collisionQueryRange = a.radius * 12.0f;
    p.pathOptimizationRange = a.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (!halted) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    return p;
  }

  explicit BareCrowd(dl::Engine& e) {
    const auto& nav = e.GetSystem<dl::NavigationSystem>();
    mesh = nav.navMesh();
    // The second argument is the largest agent radius the crowd plans for, from which it sizes its
    // neighbour grid and search boxes. A mesh radius of 0.4 gives the floor of 1, and 0.6 gives
    // 1.2.
    crowd->init(nav.maxAgents(), std::max(1.0f, mesh->settings().agentRadius * 2.0f), mesh->detourMesh());
    for (const auto& obj : e.objects()) {
      auto* agent = obj->GetComponent<dl::NavMeshAgent>();
      if (!agent || !agent->isActiveAndEnabled()) continue;
      const glm::vec3 at = obj->transform().position();
      const dtCrowdAgentParams p = Params(*agent, agent->isStopped);
      const int idx = crowd->addAgent(&at.x, &p);
      // addAgent returns -1 when the crowd is full, and that agent gets no twin. The target of 1e9
      // matches no real destination, so the first Follow that sees a path requests a move.
      if (idx >= 0) agents.push_back({agent, idx, glm::vec3(1e9f), agent->isStopped});
    }
  }
  // Each bare agent goes where its game twin goes and stands when it stands; a new destination
  // is looked up on the mesh once.
  void Follow() {
    for (Mirror& m : agents) {
      const dl::NavMeshAgent* a = m.agent.Get();
      // When the handle gives null the twin is left as it is and goes on with its last orders.
      if (!a) continue;
      // An agent without a path counts as halted too, while the constructor looked only at
      // isStopped; the first Follow settles any difference.
      const bool halted = a->isStopped || !a->hasPath();
      if (halted != m.halted) {
        const dtCrowdAgentParams p = Params(*a, halted);
        crowd->updateAgentParameters(m.index, &p);
        m.halted = halted;
      }
      if (a->hasPath() && a->destination() != m.target) {
        m.target = a->destination();
        // The target was stored before this call, so a look-up that finds no polygon within 2
        // units on each axis is not repeated until the destination changes.
        crowd->requestMoveTarget(m.index, mesh->FindNearest(m.target, glm::vec3(2), nullptr), &m.target.x);
      }
    }
  }
  ~BareCrowd() { dtFreeCrowd(crowd); }
};

// Each iteration ticks the engine once while the observer notes its casts, then has the bare world
// and crowd do the same work. The engine must go first, because its tick produces the list of
// casts to replay.
void BM_LevelFrameWhilePlaying(benchmark::State& state) {
  std::string error;
  auto e = StartLevel(kHeaviestLevel, 4.0, &error);
  if (!e) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto& physics = e->GetSystem<dl::PhysicsWorld>();
  std::vector<dl::PhysicsWorld::CastRecord> casts;
  physics.castObserver = [&casts](const dl::PhysicsWorld::CastRecord& c) { casts.push_back(c); };
  // Both mirrors are built after the four played seconds, so they copy the level as it stands with
  // play under way.
  BareWorld bare(*e);
  BareCrowd crowd(*e);
  btSphereShape probe(0.5f);
  double engineTime = 0, bareTime = 0, crowdTime = 0, castTime = 0;
  size_t castCount = 0;
  dl::FpsPlayer& body = *e->FindObjectOfType<dl::FpsPlayer>();
  TimerScript& timer = *UIManager::Instance->TimerObject->GetComponent<TimerScript>();
  for (auto _ : state) {
    // Keep the level playing however long the run: the player standing, the clock running.
    body.hitPoints = 200.0f;
    if (timer.timeLeft < 30.0f) timer.timeLeft = 150.0f;
    // Leaves only the coming frame's casts in the list. The vector keeps its capacity, so
    // recording rarely has to allocate inside the timed tick.
    casts.clear();
    const auto t0 = Clock::now();
    e->Tick(kStep);
    const auto t1 = Clock::now();
    // The bare agents' destination look-ups are timed, as the engine's are inside its frame.
    crowd.Follow();
    // The time passed equals the fixed step and at most one substep is allowed, so each call runs
    // a single step, like the engine's tick beside it.
    bare.world.stepSimulation(kStep, 1, kStep);
    const auto tq = Clock::now();
    for (const auto& c : casts) bare.Cast(c, probe);
    const auto tc = Clock::now();
    castTime += Seconds(tc - tq);
    crowd.crowd->update(kStep, nullptr);
    const auto t2 = Clock::now();
    crowdTime += Seconds(t2 - tc);
    engineTime += Seconds(t1 - t0);
    // This span covers Follow, the Bullet step, the casts and the crowd update. bare_us therefore
    // already contains bare_casts_us and bare_crowd_us, and they must not be added to it.
    bareTime += Seconds(t2 - t1);
    castCount += casts.size();
    // Only the engine's tick is reported as the benchmark's time; the bare work appears in the
    // counters alone.
    state.SetIterationTime(Seconds(t1 - t0));
  }
  // The observer writes into a local vector that is destroyed before the engine, so it has to be
  // detached before this function ends.
  physics.castObserver = nullptr;
  // A time scale other than 1 means play was halted, and the averages would then include frames of
  // an idle level.
  if (e->timeScale() != 1.0f) state.SkipWithError("the level stopped playing during the run");
  // The counters are averages per frame: 0.003 s summed over 10 iterations shows as 300 us.
  // vs_bare needs no division by n, since both sums cover the same frames.
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_us"] = bareTime / n * 1e6;
  state.counters["casts"] = static_cast<double>(castCount) / n;
  state.counters["bare_crowd_us"] = crowdTime / n * 1e6;
  state.counters["bare_casts_us"] = castTime / n * 1e6;
  state.counters["colliders"] = static_cast<double>(bare.objects.size());
  state.counters["agents"] = e->GetSystem<dl::NavigationSystem>().crowdAgentCount();
  state.counters["vs_bare"] = bareTime > 0 ? engineTime / bareTime : 0.0;
}
BENCHMARK(BM_LevelFrameWhilePlaying)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- Bare Recast bake of the level's geometry ----------------------------------------------------

// The same tiled bake the engine's builder runs, straight on Recast and Detour, from inputs
// prepared beforehand (triangles, obstacle outlines).
struct BareBakeInput {
  // Vertices are flat x, y, z triples and each three indices make a triangle, the layout Recast
  // reads directly. Each box keeps its four footprint corners in the same flat form.
  std::vector<float> verts;
  std::vector<int> tris;
  struct Box {
    std::vector<float> outline;
    float ymin, ymax;
  };
  std::vector<Box> boxes;
};

// Works on a copy of the indices, so the engine's geometry is left unchanged.
BareBakeInput PrepareBake(const dl::NavGeometry& g) {
  BareBakeInput in;
  for (const glm::vec3& v : g.vertices) in.verts.insert(in.verts.end(), {v.x, v.y, v.z});
  in.tris = g.indices;
  for (size_t t = 0; t + 2 < in.tris.size(); t += 3) {
    const glm::vec3 &a = g.vertices[in.tris[t]], &b = g.vertices[in.tris[t + 1]],
                    &c = g.vertices[in.tris[t + 2]];
    // Recast judges walkability by the upward part of a triangle's normal, so one facing down is
    // turned over. For a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product's y is -1, and b
    // and c change places.
    if (glm::cross(b - a, c - a).y < 0.0f) std::swap(in.tris[t + 1], in.tris[t + 2]);
  }
  for (const dl::NavBox& b : g.obstacles) {
    BareBakeInput::Box box;
    box.ymin = b.center.y - b.halfExtents.y;
    box.ymax = b.center.y + b.halfExtents.y;
    // Upright boxes turned about Y: the footprint is the rotated rectangle.
    for (const glm::vec2 s : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1)}) {
      // The four signs walk round the rectangle in order, as Recast needs for a convex outline.
      // The Y offset is zero because the height range is kept apart in ymin and ymax.
      const glm::vec3 p = b.center + b.rotation * glm::vec3(s.x * b.halfExtents.x, 0, s.y * b.halfExtents.z);
      box.outline.insert(box.outline.end(), {p.x, box.ymin, p.z});
    }
    in.boxes.push_back(std::move(box));
  }
  return in;
}

// Bakes tile by tile and returns a mesh the caller must release with dtFreeNavMesh. Each tile
// passes from triangles to voxels, regions, contours and polygons, and ends as Detour data.
dtNavMesh* BareBake(const BareBakeInput& in, const dl::NavMeshSettings& s) {
  float bmin[3], bmax[3];
  const int nverts = static_cast<int>(in.verts.size() / 3), ntris = static_cast<int>(in.tris.size() / 3);
  rcCalcBounds(in.verts.data(), nverts, bmin, bmax);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Lengths become whole cells, rounded towards caution: height and radius up, climb down. With
  // cells of 0.3, a radius of 0.5 is 1.67 cells and becomes 2; with cell height 0.2, a climb of
  // 0.5 is 2.5 and becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Region sizes are given as the side of a square in cells, so 8 becomes an area of 64 cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  cfg.tileSize = s.tileSize;
  // The border lets each tile see geometry beyond its edge, so erosion and regions come out
  // consistently on both sides of a seam. A tile of 64 cells with radius 2 has a border of 5 and a
  // grid 74 cells wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Span tops round up to whole cells. With the bottom lowered, a flat floor at the lowest point
  // sits 0.99 cell up and rounds to 1, only 0.01 cell too high instead of a whole cell.
  bmin[1] -= s.cellHeight * 0.99f;
  // Flat geometry has almost no height of its own, so the top is raised to leave room for a
  // standing agent.
  bmax[1] = std::max(bmax[1], bmin[1] + s.agentHeight + s.cellHeight);
  // Rounded up so that the last partial tile is covered: 50 units with cells of 0.25 and 64-cell
  // tiles give 3.125, so 4 tiles.
  const int tilesX = static_cast<int>(std::ceil((bmax[0] - bmin[0]) / s.cellSize / cfg.tileSize));
  const int tilesZ = static_cast<int>(std::ceil((bmax[2] - bmin[2]) / s.cellSize / cfg.tileSize));

  dtNavMesh* mesh = dtAllocNavMesh();
  dtNavMeshParams np{};
  rcVcopy(np.orig, bmin);
  np.tileWidth = np.tileHeight = cfg.tileSize * cfg.cs;
  // These limits share the bits of a polygon reference: 256 tiles take 8 bits and 16384 polygons
  // per tile take 14. With 32-bit references that leaves 10 for the salt, the fewest that init
  // accepts.
  np.maxTiles = 256;
  np.maxPolys = 1 << 14;
  mesh->init(&np);
  // Passing false turns off Recast's logging and timers, so they add nothing to the measured bake.
  rcContext ctx(false);
  const float tileLen = cfg.tileSize * cfg.cs;
  for (int ty = 0; ty < tilesZ; ++ty)
    for (int tx = 0; tx < tilesX; ++tx) {
      rcConfig c = cfg;
      // Each tile's box is widened by the border on all four sides, while the height range is the
      // same for every tile.
      c.bmin[0] = bmin[0] + tx * tileLen - cfg.borderSize * cfg.cs;
      c.bmin[1] = bmin[1];
      c.bmin[2] = bmin[2] + ty * tileLen - cfg.borderSize * cfg.cs;
      c.bmax[0] = bmin[0] + (tx + 1) * tileLen + cfg.borderSize * cfg.cs;
      c.bmax[1] = bmax[1];
      c.bmax[2] = bmin[2] + (ty + 1) * tileLen + cfg.borderSize * cfg.cs;
      rcHeightfield* hf = rcAllocHeightfield();
      rcCreateHeightfield(&ctx, *hf, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch);
      // Zero is Recast's null area. Triangles too steep to walk keep it, yet are still rasterized,
      // so they stand as solid obstacles.
      std::vector<unsigned char> areas(ntris, 0);
      rcMarkWalkableTriangles(&ctx, c.walkableSlopeAngle, in.verts.data(), nverts, in.tris.data(), ntris,
                              areas.data());
      rcRasterizeTriangles(&ctx, in.verts.data(), nverts, in.tris.data(), areas.data(), ntris, *hf,
                           c.walkableClimb);
      // The first filter makes low obstacles within climbing reach walkable; the next two then
      // take away ledges and places without headroom, including any the first one opened.
      rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *hf);
      rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *hf);
      rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *hf);
      rcCompactHeightfield* chf = rcAllocCompactHeightfield();
      rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *hf, *chf);
      rcFreeHeightField(hf);
      // The blocked range starts one agent height below the box, so the floor beneath a box hung
      // too low to walk under is closed as well. A box from 1 to 3 with agent height 2 blocks from
      // -1 to 3.
      for (const auto& b : in.boxes)
        rcMarkConvexPolyArea(&ctx, b.outline.data(), 4, b.ymin - s.agentHeight, b.ymax, RC_NULL_AREA, *chf);
      // Erosion follows the obstacle marking, so the agent's radius is kept clear of the boxes as
      // well as of the outer edges.
      rcErodeWalkableArea(&ctx, c.walkableRadius, *chf);
      rcBuildDistanceField(&ctx, *chf);
      rcBuildRegions(&ctx, *chf, c.borderSize, c.minRegionArea, c.mergeRegionArea);
      rcContourSet* cset = rcAllocContourSet();
      rcBuildContours(&ctx, *chf, c.maxSimplificationError, c.maxEdgeLen, *cset);
      rcPolyMesh* pmesh = rcAllocPolyMesh();
      rcBuildPolyMesh(&ctx, *cset, c.maxVertsPerPoly, *pmesh);
      rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
      rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, c.detailSampleDist, c.detailSampleMaxError, *dmesh);
      // A tile without polygons adds nothing to the mesh. For the others each polygon gets a
      // non-zero flag, because Detour's default filter rejects polygons that have no flag set.
      if (pmesh->npolys > 0) {
        for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
        dtNavMeshCreateParams p{};
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = pmesh->flags;
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        p.detailMeshes = dmesh->meshes;
        p.detailVerts = dmesh->verts;
        p.detailVertsCount = dmesh->nverts;
        p.detailTris = dmesh->tris;
        p.detailTriCount = dmesh->ntris;
        p.walkableHeight = s.agentHeight;
        p.walkableRadius = s.agentRadius;
        p.walkableClimb = s.agentMaxClimb;
        p.tileX = tx;
        p.tileY = ty;
        rcVcopy(p.bmin, pmesh->bmin);
        rcVcopy(p.bmax, pmesh->bmax);
        p.cs = c.cs;
        p.ch = c.ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        // DT_TILE_FREE_DATA hands the buffer to the mesh, which frees it along with itself.
        if (dtCreateNavMeshData(&p, &data, &size)) mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr);
      }
      rcFreePolyMeshDetail(dmesh);
      rcFreePolyMesh(pmesh);
      rcFreeContourSet(cset);
      rcFreeCompactHeightfield(chf);
    }
  return mesh;
}

// Each iteration times a first load with its bake, then the bare bake, then a reload. Only the
// first load is reported as the benchmark's time; the other two appear as counters.
void BM_LevelLoadBuildAndBake(benchmark::State& state) {
  std::string error;
  auto e = StartLevel(kHeaviestLevel, 0.0, &error);
  if (!e) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Levels are numbered from 1, so level 10 sits at index 9. The bare input is prepared before the
  // loop, so the bare side is timed for the bake alone.
  const leveldata::Level& level = GameLevels()->levels[kHeaviestLevel - 1];
  const BareBakeInput bareInput = PrepareBake(gameplay::LevelNavGeometry(level));
  const dl::NavMeshSettings settings = gameplay::LevelNavSettings();
  auto& baked = e->GetSystem<dl::NavigationSystem>().bakedMeshes();
  double engineTime = 0, bareTime = 0, reloadTime = 0;
  for (auto _ : state) {
    baked.Clear();  // the first time this level is played in the run
    const auto t0 = Clock::now();
    // The level data is dropped inside the timed section so that GameLevels has to read and check
    // it again.
    ForgetGameLevels();
    if (!GameLevels(&error)) state.SkipWithError(error.c_str());
    e->LoadScene(scenes::kGameplay);  // the switch point builds the scene and bakes
    e->Tick(kStep);
    const auto t1 = Clock::now();
    dtNavMesh* bareMesh = BareBake(bareInput, settings);
    const auto t2 = Clock::now();
    dtFreeNavMesh(bareMesh);
    // A restart: the data read again, the scene built again, the mesh kept from the first load.
    ForgetGameLevels();
    if (!GameLevels(&error)) state.SkipWithError(error.c_str());
    e->LoadScene(scenes::kGameplay);
    e->Tick(kStep);
    const auto t3 = Clock::now();
    engineTime += Seconds(t1 - t0);
    bareTime += Seconds(t2 - t1);
    reloadTime += Seconds(t3 - t2);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  // Every iteration reloads once and should find the kept mesh, so the hits must at least equal
  // the iterations. Fewer means that some reload paid for a bake and reload_ms is not a restart's
  // cost.
  if (baked.hits() < static_cast<long long>(state.iterations())) state.SkipWithError("a reload baked again");
  state.counters["bare_ms"] = bareTime / static_cast<double>(state.iterations()) * 1e3;
  state.counters["reload_ms"] = reloadTime / static_cast<double>(state.iterations()) * 1e3;
  state.counters["vs_bare"] = bareTime > 0 ? engineTime / bareTime : 0.0;
  // A value of 0.1 would mean that a restart takes a tenth of the first load's time.
  state.counters["reload_vs_first"] = engineTime > 0 ? reloadTime / engineTime : 0.0;
}
BENCHMARK(BM_LevelLoadBuildAndBake)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- The frame on screen ----------------------------------------------------------------------

void BM_LevelFrameDrawn(benchmark::State& state) {
  dl::WindowConfig wc;
  wc.offscreen = true;
  std::string error;
  // The benchmark library calls this function several times, so the context and renderer are
  // static and shared between the calls. The renderer is declared second and is thus destroyed
  // first, while its context still exists.
  static std::unique_ptr<dl::GlContext> context = dl::GlContext::Create(wc, &error);
  static std::unique_ptr<dl::Renderer> renderer;
  if (context && !renderer) {
    renderer = std::make_unique<dl::Renderer>();
    // A renderer that failed to start is dropped, so the null check below covers a missing context
    // and a failed Init alike.
    if (!renderer->Init(&error)) renderer.reset();
  }
  if (!renderer) {
    state.SkipWithError(("no GL: " + error).c_str());
    return;
  }
  auto e = StartLevel(kHeaviestLevel, 4.0, &error);
  if (!e) {
    state.SkipWithError(error.c_str());
    return;
  }
  renderer->samples = static_cast<int>(state.range(0));
  // One frame is drawn and waited for before timing, which keeps first-use work out of the
  // measured frames.
  renderer->Draw(*e, {1280, 720});
  glFinish();
  dl::FpsPlayer& body = *e->FindObjectOfType<dl::FpsPlayer>();
  for (auto _ : state) {
    body.hitPoints = 200.0f;
    e->Tick(kStep);
    renderer->Draw(*e, {1280, 720});
    // GL calls may return before the drawing is done; waiting here makes each iteration pay for
    // its whole frame.
    glFinish();
  }
  state.counters["draws"] = renderer->stats().drawCalls;
  state.counters["meshes"] = static_cast<double>(e->GetSystem<dl::RenderWorld>().meshes().size());
  // The renderer outlives this call, so its sample count is put back after a run that changed it.
  renderer->samples = 4;
  // A rate counter is divided by the elapsed time: 300 iterations in 10 seconds show as 30.
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Runs once with 4 samples and once with 0. Wall time is used because drawing may happen outside
// this thread, where its CPU time would not be counted.
BENCHMARK(BM_LevelFrameDrawn)->Arg(4)->Arg(0)->ArgName("msaa")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

#include "platform/nav/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/nav/NavMeshAgent.h"

namespace dl {
namespace {

// Long frames are walked in slices so steering and collision stay as stable as at 60 fps.
constexpr float kMaxStep = 0.05f;
// A destination this close to the one last planned for is not searched for again.
constexpr float kRetargetDistance = 0.05f;
// Least distance that counts as arrival, so an agent with a stopping distance of 0 can still
// arrive.
constexpr float kArriveEpsilon = 0.05f;
// A low-detail agent's neighbour search, in radii: touching agents and a step's closing on them.
constexpr float kLowDetailQueryRadii = 3.0f;

// True while the crowd has accepted a target but its path search isn't finished.
bool Pending(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

glm::vec3 V(const float* p) {
  return {p[0], p[1], p[2]};
}

std::string Name(const NavMeshAgent& a) {
  return a.gameObject()->name();
}

}  // namespace

NavigationSystem::NavigationSystem() = default;

// The destructor body runs before the members are destroyed, so the crowd is gone before the mesh
// it points into.
NavigationSystem::~NavigationSystem() {
  dtFreeCrowd(crowd_);
}

NavBuildResult NavigationSystem::Build(const NavGeometry& geometry, const NavMeshSettings& settings) {
  NavBuildResult r;
  if (std::unique_ptr<NavMesh> kept = baked_.Find(geometry, settings)) {
    r.status = NavBuildStatus::Ok;
    SetNavMesh(std::move(kept));
    return r;
  }
  r = NavMeshBuilder::Build(geometry, settings);
  if (!r.ok()) {
    Log::Write(std::string("Navigation mesh not built (") + ToString(r.status) + "): " + r.message);
    return r;
  }
  baked_.Keep(geometry, settings, *r.mesh);
  SetNavMesh(std::move(r.mesh));
  return r;
}

void NavigationSystem::SetNavMesh(std::unique_ptr<NavMesh> mesh) {
  // The crowd points into the mesh: it goes first.
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  for (Entry& e : entries_) {
    e.crowdIndex = -1;
    if (NavMeshAgent* a = e.agent.Get()) {
      a->crowdIndex_ = -1;
      a->warnedWaiting_ = false;
    }
  }
  mesh_ = std::move(mesh);
  ++meshGeneration_;
  MakeCrowd();
  for (Entry& e : entries_) TryJoin(e);
}

void NavigationSystem::Clear() {
  SetNavMesh(nullptr);
}

void NavigationSystem::SetMaxAgents(int n) {
  n = std::max(1, n);
  if (n == maxAgents_) return;
  maxAgents_ = n;
  // The crowd's capacity is fixed when it is initialised, so a new limit means rebuilding it
  // around the same mesh.
  if (mesh_) SetNavMesh(std::move(mesh_));
}

void NavigationSystem::MakeCrowd() {
  if (!mesh_) return;
  crowd_ = dtAllocCrowd();
  // Twice the baked radius leaves room for bigger agents, with a floor of 1: a baked radius of 0.5
  // gives 1.0, and 0.8 gives 1.6.
  const float maxRadius = std::max(1.0f, mesh_->settings().agentRadius * 2.0f);
  if (!crowd_ || !crowd_->init(maxAgents_, maxRadius, mesh_->detourMesh())) {
    Log::Write("Navigation crowd could not be made; agents will not move");
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
  }
}

int NavigationSystem::crowdAgentCount() const {
  if (!crowd_) return 0;
  int n = 0;
  // getAgentCount is the size of the slot pool, not the number in use, hence the test of the
  // active flag.
  for (int i = 0; i < crowd_->getAgentCount(); ++i)
    if (crowd_->getAgent(i)->active) ++n;
  return n;
}

bool NavigationSystem::SamplePosition(const glm::vec3& position, float maxDistance, NavHit& hit) const {
  return mesh_ && mesh_->SamplePosition(position, maxDistance, hit);
}

NavPath NavigationSystem::FindPath(const glm::vec3& from, const glm::vec3& to) const {
  return mesh_ ? mesh_->FindPath(from, to) : NavPath{};
}

NavRaycastHit NavigationSystem::Raycast(const glm::vec3& from, const glm::vec3& to) const {
  if (mesh_) return mesh_->Raycast(from, to);
  // With no mesh the ray counts as blocked at its start, so callers don't take the way for open.
  NavRaycastHit none;
  none.hit = true;
  none.position = from;
  return none;
}

// --- Agents --------------------------------------------------------------------------------

std::vector<NavMeshAgent*> NavigationSystem::Agents() const {
  std::vector<NavMeshAgent*> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_)
    if (NavMeshAgent* a = e.agent.Get()) out.push_back(a);
  return out;
}

NavigationSystem::Entry* NavigationSystem::Find(const NavMeshAgent& agent) {
  for (Entry& e : entries_)
    if (e.agent == &agent) return &e;
  return nullptr;
}

void NavigationSystem::Register(NavMeshAgent& agent) {
  if (Find(agent)) return;
  entries_.push_back({Handle<NavMeshAgent>(&agent), -1});
  TryJoin(entries_.back());
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
  Entry* e = Find(agent);
  if (!e) return;
  Leave(*e);
  // Erasing shifts later entries, so an Entry pointer from Find must not be kept across this call.
  entries_.erase(entries_.begin() + (e - entries_.data()));
}

void NavigationSystem::Leave(Entry& e) {
  if (e.crowdIndex >= 0 && crowd_) crowd_->removeAgent(e.crowdIndex);
  e.crowdIndex = -1;
  if (NavMeshAgent* a = e.agent.Get()) a->crowdIndex_ = -1;
}

// The pointer leads into the crowd's own slot: it ends with the crowd and must not outlive a mesh
// change.
const dtCrowdAgent* NavigationSystem::CrowdAgent(const NavMeshAgent& agent) const {
  if (!crowd_ || agent.crowdIndex_ < 0) return nullptr;
  return crowd_->getAgent(agent.crowdIndex_);
}

unsigned int NavigationSystem::ProjectDestination(NavMeshAgent& agent, const glm::vec3& position,
                                                  glm::vec3* onMesh) const {
  if (!mesh_) return 0;
  NavMeshAgent::Projection& p = agent.projection_;
  if (p.meshGeneration != meshGeneration_ || p.from != position || p.extents != destinationExtents) {
    p.from = position;
    p.extents = destinationExtents;
    p.meshGeneration = meshGeneration_;
    p.ref = mesh_->FindNearest(position, destinationExtents, &p.onMesh);
  }
  if (onMesh) *onMesh = p.onMesh;
  return p.ref;
}

namespace {
// `alone`: nobody stood within its neighbour range at the last step.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, bool halted, bool alone) {
  dtCrowdAgentParams p{};
  p.radius = std::max(0.01f, a.radius);
  p.height = std::max(0.01f, a.height);
  p.maxAcceleration = std::max(0.0f, a.acceleration);
  p.maxSpeed = halted ? 0.0f : std::max(0.0f, a.speed);
  // A low-detail agent only needs neighbours it could touch within a step, for the crowd's
  // push-apart of overlapping agents; steering wants those a few strides off.
  p.collisionQueryRange = p.radius * (a.lowDetail ? kLowDetailQueryRadii : 12.0f);
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  // A halted agent neither steers round others nor spreads from them; they go round it.
  // A low-detail one also skips the per-frame look for a shortcut past its next corner: it keeps
  // to its corridor's corners, which nobody sees.
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  if (!a.lowDetail) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  // One with nobody near has only the walls to weigh, and its corridor already keeps it off
  // them: it walks its path straight rather than sampling dozens of velocities (the crowd's
  // costliest work). A newcomer is seen at the next step, a few strides off.
  if (!halted && !a.lowDetail) {
    p.updateFlags |= DT_CROWD_SEPARATION;
    if (!alone) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  }
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}
}  // namespace

bool NavigationSystem::TryJoin(Entry& e) {
  NavMeshAgent* a = e.agent.Get();
  if (!a || e.crowdIndex >= 0) return e.crowdIndex >= 0;
  auto wait = [&](const char* why) {
    if (!a->warnedWaiting_) Log::Write("NavMeshAgent '" + Name(*a) + "' waits: " + why);
    a->warnedWaiting_ = true;
    return false;
  };
  if (!mesh_ || !crowd_) return wait("there is no navigation mesh");
  glm::vec3 onMesh;
  if (!mesh_->FindNearest(a->transform().position(), placementExtents, &onMesh))
    return wait("it is not on the navigation mesh");
  const dtCrowdAgentParams params = ParamsOf(*a, a->isStopped, false);
  const int idx = crowd_->addAgent(&onMesh.x, &params);
  if (idx < 0) return wait("the crowd is full");
  e.crowdIndex = a->crowdIndex_ = idx;
  a->warnedWaiting_ = false;
  a->arrived_ = false;
  a->wasStopped_ = a->isStopped;
  if (a->hasDestination_) a->destinationDirty_ = true;
  a->transform().SetPosition(onMesh);
  return true;
}

// The target point is looked up before leaving the crowd, so a failed warp changes nothing.
// Leaving and rejoining drops the old path and velocity.
bool NavigationSystem::Warp(NavMeshAgent& agent, const glm::vec3& position) {
  Entry* e = Find(agent);
  if (!e || !mesh_) return false;
  glm::vec3 onMesh;
  if (!mesh_->FindNearest(position, placementExtents, &onMesh)) return false;
  Leave(*e);
  agent.transform().SetPosition(onMesh);
  TryJoin(*e);
  return true;
}

void NavigationSystem::ResetPath(NavMeshAgent& a) {
  a.hasDestination_ = false;
  a.destinationDirty_ = false;
  a.arrived_ = false;
  if (crowd_ && a.crowdIndex_ >= 0) crowd_->resetMoveTarget(a.crowdIndex_);
}

void NavigationSystem::PushParams(Entry& e, NavMeshAgent& a) {
  if (a.isStopped && !a.wasStopped_) {
    // Stopping is immediate: no sliding to a halt.
    dtCrowdAgent* ag = crowd_->getEditableAgent(e.crowdIndex);
    for (int i = 0; i < 3; ++i) ag->vel[i] = ag->nvel[i] = ag->dvel[i] = 0.0f;
  }
  a.wasStopped_ = a.isStopped;
  const dtCrowdAgent* ag = crowd_->getAgent(e.crowdIndex);
  const dtCrowdAgentParams p = ParamsOf(a, a.isStopped || a.arrived_, ag->nneis == 0);
  crowd_->updateAgentParameters(e.crowdIndex, &p);
}

void NavigationSystem::ApplyDestination(Entry& e, NavMeshAgent& a) {
  if (!a.destinationDirty_) return;
  a.destinationDirty_ = false;
  glm::vec3 target;
  const dtPolyRef ref = ProjectDestination(a, a.destination_, &target);
  if (!ref) {
    // Set before this mesh existed and nowhere near it.
    Log::Write("NavMeshAgent '" + Name(a) + "' has a destination off the navigation mesh");
    a.hasDestination_ = false;
    return;
  }
  const dtCrowdAgent* ag = crowd_->getAgent(e.crowdIndex);
  const bool planned = ag->targetState == DT_CROWDAGENT_TARGET_VALID || Pending(*ag);
  // Re-aimed at (nearly) the same point: nothing to search for.
  if (planned && glm::distance(target, a.requested_) < kRetargetDistance) return;
  crowd_->requestMoveTarget(e.crowdIndex, ref, &target.x);
  a.requested_ = target;
  // One that stands at its goal and is told to stand there again stays standing.
  if (glm::distance(target, V(ag->npos)) > std::max(a.stoppingDistance, kArriveEpsilon)) a.arrived_ = false;
}

// Walking distance left along the path, not the straight line to the goal. It sums the crowd's few
// corners if they include the end, and otherwise works out the corners of the whole corridor.
float NavigationSystem::Remaining(const dtCrowdAgent& ag) const {
  float d = 0.0f;
  glm::vec3 prev = V(ag.npos);
  const bool endInSight = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
  if (ag.ncorners == 0 || endInSight) {
    // The crowd's own few corners reach the end: the common case near the goal.
    for (int i = 0; i < ag.ncorners; ++i) {
      const glm::vec3 c = V(&ag.cornerVerts[i * 3]);
      d += glm::distance(prev, c);
      prev = c;
    }
    return d;
  }
  constexpr int kMax = 256;
  float pts[kMax * 3];
  int n = 0;
  if (dtStatusFailed(mesh_->query()->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                                                      ag.corridor.getPathCount(), pts, nullptr, nullptr, &n,
                                                      kMax)))
    return glm::distance(prev, V(ag.corridor.getTarget()));
  for (int i = 0; i < n; ++i) {
    const glm::vec3 c = V(&pts[i * 3]);
    d += glm::distance(prev, c);
    prev = c;
  }
  return d;
}

void NavigationSystem::AfterStep(Entry& e, NavMeshAgent& a, float dt) {
  const dtCrowdAgent* ag = crowd_->getAgent(e.crowdIndex);
  Transform& t = a.transform();
  t.SetPosition(V(ag->npos));

  // The ground plane is X and Z, so v.y holds the Z speed.
  const glm::vec2 v(ag->vel[0], ag->vel[2]);
  // Near standstill the direction of the velocity is mostly noise, so the heading is left alone.
  if (glm::length(v) > 0.05f && a.angularSpeed > 0.0f) {
    const glm::vec3 f = t.forward();
    const float yaw = std::atan2(f.x, f.z);
    float delta = std::atan2(v.x, v.y) - yaw;
    // Wraps the turn to the shorter way round: from 170 to -170 degrees the raw difference is
    // -340, which becomes 20.
    delta = std::remainder(delta, 2.0f * glm::pi<float>());
    const float maxTurn = glm::radians(a.angularSpeed) * dt;
    delta = std::clamp(delta, -maxTurn, maxTurn);
    t.SetRotation(glm::angleAxis(yaw + delta, glm::vec3(0.0f, 1.0f, 0.0f)));
  }

  // Until the new path is valid, the corners don't describe the way to the current destination, so
  // arrival isn't judged.
  if (!a.hasDestination_ || a.destinationDirty_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
  const bool endInSight = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  // Arriving and leaving use different limits so that small shoves don't toggle the state. With a
  // stopping distance and radius of 0.5, the agent arrives at 0.5 m and sets off again beyond 1.0
  // m.
  const float stopAt = std::max(a.stoppingDistance, kArriveEpsilon);
  if (!a.arrived_ && endInSight && Remaining(*ag) <= stopAt)
    a.arrived_ = true;
  else if (a.arrived_ && (!endInSight || Remaining(*ag) > stopAt + std::max(a.radius, 0.2f)))
    a.arrived_ = false;  // pushed away by others: walk back
}

void NavigationSystem::Update(Engine& engine) {
  for (size_t i = 0; i < entries_.size();) {
    if (entries_[i].agent) {
      ++i;
      continue;
    }
    // Its component went without leaving (cannot happen through the engine): free the place.
    if (entries_[i].crowdIndex >= 0 && crowd_) crowd_->removeAgent(entries_[i].crowdIndex);
    entries_.erase(entries_.begin() + i);
  }
  if (!crowd_) return;
  for (Entry& e : entries_) {
    if (e.crowdIndex < 0 && !TryJoin(e)) continue;
    NavMeshAgent& a = *e.agent;
    // Must come before PushParams: it may clear the arrived flag, which decides whether the agent
    // gets its speed back this frame.
    ApplyDestination(e, a);
    PushParams(e, a);
  }
  const float dt = engine.time().deltaTime;
  if (dt <= 0.0f) return;  // paused: nothing moves, turns or arrives
  // A frame of 0.12 s runs as 0.05, 0.05 and 0.02. The small threshold keeps rounding leftovers
  // from causing an extra step.
  for (float left = dt; left > 1e-6f; left -= kMaxStep) crowd_->update(std::min(left, kMaxStep), nullptr);
  for (Entry& e : entries_)
    if (e.crowdIndex >= 0) AfterStep(e, *e.agent, dt);
}

}  // namespace dl

#pragma once
// Owns the level's navigation mesh and the crowd that moves every enabled NavMeshAgent over it.
// Reached with engine.GetSystem<dl::NavigationSystem>(). Agents move on game time after the
// components' Update, so a destination set in Update is acted on the same frame; at time scale
// 0 nothing moves. The mesh stays until it is replaced or cleared: a level's scene builder
// builds its own.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Handle.h"
#include "platform/engine/System.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshCache.h"

class dtCrowd;
struct dtCrowdAgent;

namespace dl {

class NavMeshAgent;

class NavigationSystem : public System {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  // Builds a mesh and, on success, puts it in place of the current one (agents move over).
  // On failure the current mesh stays and the reason is logged. Geometry baked before in this
  // run gets a copy of that mesh instead of a new bake.
  NavBuildResult Build(const NavGeometry& geometry, const NavMeshSettings& settings = {});
  NavMeshCache& bakedMeshes() { return baked_; }
  void SetNavMesh(std::unique_ptr<NavMesh> mesh);
  // No mesh: every agent stops where it is and waits for the next one.
  void Clear();
  const NavMesh* navMesh() const { return mesh_.get(); }
  bool hasNavMesh() const { return mesh_ != nullptr; }

  // How many agents the crowd holds at most; agents past it wait for a free place. Changing it
  // rebuilds the crowd: every agent rejoins where it stands.
  void SetMaxAgents(int n);
  int maxAgents() const { return maxAgents_; }
  // How far an agent may stand from the mesh and still join it, and how far a destination may
  // be from it and still be walked to (half sizes of the search box).
  glm::vec3 placementExtents{1.0f, 2.0f, 1.0f};
  glm::vec3 destinationExtents{6.0f, 4.0f, 6.0f};

  // Queries; all answer false / invalid without a mesh.
  bool SamplePosition(const glm::vec3& position, float maxDistance, NavHit& hit) const;
  NavPath FindPath(const glm::vec3& from, const glm::vec3& to) const;
  NavRaycastHit Raycast(const glm::vec3& from, const glm::vec3& to) const;

  // Enabled agents, and how many of them stand in the crowd.
  size_t agentCount() const { return entries_.size(); }
  // Those agents, in the order they were enabled.
  std::vector<NavMeshAgent*> Agents() const;
  int crowdAgentCount() const;

  void Update(Engine& engine) override;

 private:
  friend class NavMeshAgent;
  struct Entry {
    Handle<NavMeshAgent> agent;
    int crowdIndex = -1;
  };

  // Called by the agent from OnEnable / OnDisable / Warp.
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, const glm::vec3& position);
  const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
  // The mesh polygon (0: none) and point nearest `position` within destinationExtents,
  // remembered on the agent until the position, the extents or the mesh change.
  unsigned int ProjectDestination(NavMeshAgent& agent, const glm::vec3& position,
                                  glm::vec3* onMesh = nullptr) const;
  void ResetPath(NavMeshAgent& agent);

  Entry* Find(const NavMeshAgent& agent);
  bool TryJoin(Entry& e);
  void Leave(Entry& e);
  void MakeCrowd();
  void PushParams(Entry& e, NavMeshAgent& a);
  void ApplyDestination(Entry& e, NavMeshAgent& a);
  void AfterStep(Entry& e, NavMeshAgent& a, float dt);
  // Distance along the agent's path to its end.
  float Remaining(const dtCrowdAgent& ag) const;

  NavMeshCache baked_;
  std::unique_ptr<NavMesh> mesh_;
  unsigned long long meshGeneration_ = 1;  // counts the meshes put in place
  dtCrowd* crowd_ = nullptr;
  int maxAgents_ = 64;
  std::vector<Entry> entries_;  // registration order: the crowd is filled and read in this order
};

}  // namespace dl

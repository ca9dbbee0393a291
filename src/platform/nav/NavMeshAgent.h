#pragma once
// Moves its object over the navigation mesh towards a destination, steering round obstacles
// and other agents, and turns it to face where it is going. The object's transform follows the
// agent: move the agent with Warp, not by writing the position.
//
// An agent enabled before there is a mesh, or away from it, logs once and waits; it joins when
// a mesh under it appears. Disabling or destroying it takes it out of the crowd.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

struct dtCrowdAgent;

namespace dl {

class NavigationSystem;

class NavMeshAgent : public Component {
 public:
  // Tuning, read every frame.
  float speed = 3.5f;             // metres per second
  float angularSpeed = 120.0f;    // degrees per second of turning
  float acceleration = 8.0f;      // metres per second squared
  float stoppingDistance = 0.0f;  // stops when this close to the end of its path
  float radius = 0.5f;
  float height = 2.0f;
  // Freezes the agent where it stands, keeping its path; clearing it walks on.
  bool isStopped = false;
  // For an agent nobody can see or hear: it walks its path without steering round others or
  // spreading from them, and looks for neighbours only at arm's length, so it still does not walk
  // through them. Cheap crowd work for the far majority of a big crowd; clear it the moment the
  // agent matters again (it steers again from that frame on).
  bool lowDetail = false;

  // Walks to the point of the mesh nearest `target`; when that point cannot be reached, to the
  // reachable point closest to it. False (and the old path kept) when `target` is nowhere near
  // the mesh. Without a mesh yet the destination is kept for when the agent joins.
  bool SetDestination(const glm::vec3& target);
  const glm::vec3& destination() const { return destination_; }
  // Forgets the destination; the agent slows to a stand.
  void ResetPath();
  // Moves the agent to the mesh point nearest `position` at once; false when there is none.
  bool Warp(const glm::vec3& position);

  bool isOnNavMesh() const;
  bool hasPath() const;      // a path to its destination is known
  bool pathPending() const;  // a destination is set and its path is still being searched
  bool pathPartial() const;  // the path ends short of the destination, which is cut off
  // Distance left along the path; while the path is pending, the straight distance to the
  // destination; 0 without a destination.
  float remainingDistance() const;
  glm::vec3 velocity() const;
  // The crowd steers this agent round others and spreads it from them this frame (off while it
  // stands, is stopped or is low detail). With nobody near it there is nobody to steer round: it
  // walks its path straight.
  bool avoidsOthers() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  NavigationSystem* System() const;
  const dtCrowdAgent* Crowd() const;

  glm::vec3 destination_{0.0f};
  bool hasDestination_ = false;
  bool destinationDirty_ = false;  // set but not yet handed to the crowd
  glm::vec3 requested_{0.0f};      // the point last planned for
  bool arrived_ = false;
  bool wasStopped_ = false;
  bool warnedWaiting_ = false;
  int crowdIndex_ = -1;  // mirrors the system's entry
  // The last destination looked up on the mesh and where it landed: an agent told the same
  // destination every frame is looked up once.
  struct Projection {
    glm::vec3 from{0.0f}, extents{0.0f}, onMesh{0.0f};
    unsigned int ref = 0;                   // 0: off the mesh
    unsigned long long meshGeneration = 0;  // 0: none yet
  } projection_;
};

}  // namespace dl

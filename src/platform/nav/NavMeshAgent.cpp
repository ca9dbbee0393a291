/*
 * Holds the destination an agent was given and answers questions about its walk from the crowd
 * agent, looked up afresh on each call. SetDestination records the target and marks it dirty;
 * while that mark stands, the path counts as pending, whatever the crowd reports. Without a
 * navigation system or crowd agent the queries fall back to plain defaults.
 */
#include "platform/nav/NavMeshAgent.h"

#include <DetourCrowd.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/nav/NavigationSystem.h"

namespace dl {

NavigationSystem* NavMeshAgent::System() const {
  return engine().FindSystem<NavigationSystem>();
}

void NavMeshAgent::OnEnable() {
  engine().GetSystem<NavigationSystem>().Register(*this);
}

void NavMeshAgent::OnDisable() {
  if (NavigationSystem* s = System()) s->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
  NavigationSystem* s = System();
  // A refused target leaves the previous destination in force. With no mesh loaded, the target is
  // accepted unchecked.
  if (s && s->hasNavMesh() && !s->ProjectDestination(*this, target)) return false;
  destination_ = target;
  hasDestination_ = true;
  destinationDirty_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  if (NavigationSystem* s = System())
    s->ResetPath(*this);
  else
    hasDestination_ = destinationDirty_ = false;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  NavigationSystem* s = System();
  return s && s->Warp(*this, position);
}

const dtCrowdAgent* NavMeshAgent::Crowd() const {
  const NavigationSystem* s = System();
  return s ? s->CrowdAgent(*this) : nullptr;
}

bool NavMeshAgent::isOnNavMesh() const {
  const dtCrowdAgent* ag = Crowd();
  return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

// The dirty test matters: the crowd's valid state may still belong to the previous destination.
bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* ag = Crowd();
  return hasDestination_ && !destinationDirty_ && ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPending() const {
  if (!hasDestination_) return false;
  const dtCrowdAgent* ag = Crowd();
  return destinationDirty_ || !ag || ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// A path cut short ends its corridor in a polygon other than the target's.
bool NavMeshAgent::pathPartial() const {
  const dtCrowdAgent* ag = Crowd();
  return hasPath() && ag->corridor.getLastPoly() != ag->targetRef;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  const dtCrowdAgent* ag = Crowd();
  // While pending this is the straight line, so from (0,0,0) to (3,0,4) it gives 5.
  if (!ag || pathPending()) return glm::distance(transform().position(), destination_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
  // System() cannot be null here, since the crowd agent came through it.
  return System()->Remaining(*ag);
}

glm::vec3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = Crowd();
  return ag ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0.0f);
}

bool NavMeshAgent::avoidsOthers() const {
  const dtCrowdAgent* ag = Crowd();
  return ag && (ag->params.updateFlags & DT_CROWD_SEPARATION) != 0;
}

}  // namespace dl

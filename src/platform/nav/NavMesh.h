#pragma once
// A baked walkable surface and the queries game code asks of it: the nearest point on it, a
// path between two points, and a straight walk along it until an edge.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavMeshBuilder.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace dl {

struct NavHit {
  glm::vec3 position{0.0f};
  float distance = 0.0f;
};

enum class NavPathStatus {
  Complete,  // reaches the end point
  Partial,   // the end is cut off: the path stops at the reachable point closest to it
  Invalid,   // a point is not on the surface, or no mesh
};

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<glm::vec3> corners;  // start, turning points, end
  float Length() const;
};

struct NavRaycastHit {
  bool hit = false;          // an edge stopped the walk before its end
  glm::vec3 position{0.0f};  // where the walk stopped (the end when nothing was hit)
  glm::vec3 normal{0.0f};    // of the edge that was hit
  float distance = 0.0f;     // horizontal distance walked
};

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // An independent mesh with the same tiles, polygon references and query settings; null when
  // memory runs out. Copying the baked tiles costs a small part of baking them again.
  std::unique_ptr<NavMesh> Clone() const;

  const NavMeshSettings& settings() const { return settings_; }
  int polygonCount() const { return polygonCount_; }
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }

  // The closest point on the surface within `maxDistance` of `position`.
  bool SamplePosition(const glm::vec3& position, float maxDistance, NavHit& hit) const;
  // Both ends are first moved onto the surface (within `snapDistance`).
  NavPath FindPath(const glm::vec3& from, const glm::vec3& to, float snapDistance = 2.0f) const;
  // Walks from `from` (snapped onto the surface) towards `to` along the surface.
  NavRaycastHit Raycast(const glm::vec3& from, const glm::vec3& to, float snapDistance = 2.0f) const;

  // The navigation library's objects, for the crowd.
  dtNavMesh* detourMesh() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }
  const dtQueryFilter& filter() const { return *filter_; }
  // Nearest polygon with its nearest point inside the box of `halfExtents` around `position`;
  // 0 when none.
  unsigned int FindNearest(const glm::vec3& position, const glm::vec3& halfExtents, glm::vec3* nearest) const;

 private:
  friend class NavMeshBuilder;
  NavMesh() = default;

  NavMeshSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  int polygonCount_ = 0;
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
};

}  // namespace dl

#include "platform/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace dl {
namespace {

// FindNearest hands references out as unsigned int; a 64-bit dtPolyRef would be cut short there.
static_assert(std::is_same_v<dtPolyRef, unsigned int>, "polygon references are 32-bit in this build");

// Sizes stack arrays. A longer route keeps its first 512 polygons, so its last one is not the
// goal's and FindPath reports Partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

glm::vec3 V(const float* p) {
  return {p[0], p[1], p[2]};
}

// Detour's own nearest-polygon search, answering the same: the first polygon in its visiting order
// with the least distance (over a polygon, the height beyond the climb; else the straight line to
// its nearest point). It first weighs each polygon by its flat bounding box, which no point of the
// polygon is nearer than: one that cannot beat the best so far skips the detail-mesh look-up, the
// bulk of the search's cost (a destination's box spans dozens of polygons).
class NearestPolyQuery final : public dtPolyQuery {
 public:
  NearestPolyQuery(const dtNavMeshQuery& query, const float* center) : query_(query), center_(center) {}

  void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      if (Beyond(*tile, *polys[i])) continue;
      float closest[3];
      bool over = false;
      query_.closestPointOnPoly(refs[i], center_, closest, &over);
      float diff[3];
      dtVsub(diff, center_, closest);
      float d;
      if (over) {
        d = dtAbs(diff[1]) - tile->header->walkableClimb;
        d = d > 0 ? d * d : 0;
      } else {
        d = dtVlenSqr(diff);
      }
      if (d < best_) {
        dtVcopy(nearest_, closest);
        best_ = d;
        ref_ = refs[i];
      }
    }
  }

  dtPolyRef ref() const { return ref_; }
  const float* nearest() const { return nearest_; }

 private:
  // True when no point of the polygon can come nearer than the best so far. The slack covers a
  // nearest point worked out a rounding outside the box; a polygon the point stands over has no
  // flat distance and is always looked at.
  bool Beyond(const dtMeshTile& tile, const dtPoly& poly) const {
    if (best_ == FLT_MAX) return false;
    const float* v = &tile.verts[poly.verts[0] * 3];
    float minX = v[0], maxX = v[0], minZ = v[2], maxZ = v[2];
    for (int j = 1; j < poly.vertCount; ++j) {
      v = &tile.verts[poly.verts[j] * 3];
      minX = std::min(minX, v[0]);
      maxX = std::max(maxX, v[0]);
      minZ = std::min(minZ, v[2]);
      maxZ = std::max(maxZ, v[2]);
    }
    constexpr float kSlack = 1e-3f;
    const float dx = std::max({minX - center_[0] - kSlack, center_[0] - maxX - kSlack, 0.0f});
    const float dz = std::max({minZ - center_[2] - kSlack, center_[2] - maxZ - kSlack, 0.0f});
    return dx * dx + dz * dz > best_;
  }

  const dtNavMeshQuery& query_;
  const float* center_;
  float best_ = FLT_MAX;
  dtPolyRef ref_ = 0;
  float nearest_[3] = {0, 0, 0};
};

}  // namespace

float NavPath::Length() const {
  float len = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
  return len;
}

NavMesh::~NavMesh() {
  // The query points into the mesh, so it goes first. Both calls accept null, which a build that
  // failed halfway relies on.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::Clone() const {
  std::unique_ptr<NavMesh> copy(new NavMesh());
  copy->settings_ = settings_;
  copy->polygonCount_ = polygonCount_;
  copy->boundsMin_ = boundsMin_;
  copy->boundsMax_ = boundsMax_;
  copy->mesh_ = dtAllocNavMesh();
  if (!copy->mesh_ || dtStatusFailed(copy->mesh_->init(mesh_->getParams()))) return nullptr;
  // Tiles go in in slot order, so each lands in the slot it had and keeps its references. The
  // links Detour wrote into the tile data are made again as the tile is added.
  const dtNavMesh& source = *mesh_;
  for (int i = 0; i < source.getMaxTiles(); ++i) {
    const dtMeshTile* tile = source.getTile(i);
    if (!tile || !tile->header || tile->dataSize <= 0) continue;
    auto* data = static_cast<unsigned char*>(dtAlloc(tile->dataSize, DT_ALLOC_PERM));
    if (!data) return nullptr;
    std::memcpy(data, tile->data, tile->dataSize);
    if (dtStatusFailed(copy->mesh_->addTile(data, tile->dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return nullptr;
    }
  }
  copy->query_ = dtAllocNavMeshQuery();
  if (!copy->query_ || dtStatusFailed(copy->query_->init(copy->mesh_, settings_.maxSearchNodes)))
    return nullptr;
  copy->filter_ = std::make_unique<dtQueryFilter>(*filter_);
  return copy;
}

unsigned int NavMesh::FindNearest(const glm::vec3& position, const glm::vec3& halfExtents,
                                  glm::vec3* nearest) const {
  NearestPolyQuery search(*query_, &position.x);
  if (dtStatusFailed(query_->queryPolygons(&position.x, &halfExtents.x, filter_.get(), &search)) ||
      !search.ref())
    return 0;
  const dtPolyRef ref = search.ref();
  const float* pt = search.nearest();
  // Detour picks polygons by their bounding boxes, so its nearest point may lie outside the box.
  const glm::vec3 off = glm::abs(V(pt) - position);
  if (off.x > halfExtents.x || off.y > halfExtents.y || off.z > halfExtents.z) return 0;
  if (nearest) *nearest = V(pt);
  return ref;
}

bool NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, NavHit& hit) const {
  // Written as a negated >= so that NaN fails too. One infinite or NaN coordinate makes the sum
  // non-finite.
  if (!(maxDistance >= 0.0f) || !std::isfinite(position.x + position.y + position.z)) return false;
  glm::vec3 nearest;
  // Keeps the search box from being empty when maxDistance is 0.
  const float ext = std::max(maxDistance, 1e-3f);
  if (!FindNearest(position, glm::vec3(ext), &nearest)) return false;
  const float d = glm::distance(position, nearest);
  // The box reaches further at its corners than the distance allows: with a limit of 1, an offset
  // of (0.8, 0, 0.8) fits the box but is 1.13 away and is refused.
  if (d > maxDistance + 1e-4f) return false;
  hit.position = nearest;
  hit.distance = d;
  return true;
}

NavPath NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, float snapDistance) const {
  NavPath out;
  const glm::vec3 ext(std::max(snapDistance, 1e-3f));
  glm::vec3 start, end;
  const dtPolyRef startRef = FindNearest(from, ext, &start);
  const dtPolyRef endRef = FindNearest(to, ext, &end);
  if (!startRef || !endRef) return out;

  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  const dtStatus st =
      query_->findPath(startRef, endRef, &start.x, &end.x, filter_.get(), polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return out;

  // A cut-off search ends in the polygon nearest the goal: aim for the point of it closest to the goal.
  glm::vec3 goal = end;
  const bool partial = polys[npolys - 1] != endRef;
  if (partial) {
    float p[3];
    if (dtStatusFailed(query_->closestPointOnPoly(polys[npolys - 1], &end.x, p, nullptr))) return out;
    goal = V(p);
  }
  float pts[kMaxCorners * 3];
  int npts = 0;
  if (dtStatusFailed(query_->findStraightPath(&start.x, &goal.x, polys, npolys, pts, nullptr, nullptr, &npts,
                                              kMaxCorners)))
    return out;
  out.corners.reserve(npts);
  for (int i = 0; i < npts; ++i) out.corners.push_back(V(&pts[i * 3]));
  out.status =
      partial || dtStatusDetail(st, DT_PARTIAL_RESULT) ? NavPathStatus::Partial : NavPathStatus::Complete;
  return out;
}

NavRaycastHit NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, float snapDistance) const {
  NavRaycastHit out;
  glm::vec3 start;
  const dtPolyRef startRef = FindNearest(from, glm::vec3(std::max(snapDistance, 1e-3f)), &start);
  if (!startRef) {
    out.hit = true;  // nowhere to walk from: stopped at once
    out.position = from;
    return out;
  }
  float t = 0.0f;
  float normal[3] = {0, 0, 0};
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  // Detour's raycast works in the xz plane, so the target's height is replaced by the start's.
  glm::vec3 end(to.x, start.y, to.z);
  if (dtStatusFailed(query_->raycast(startRef, &start.x, &end.x, filter_.get(), &t, normal, polys, &npolys,
                                     kMaxPathPolys))) {
    out.hit = true;
    out.position = start;
    return out;
  }
  // FLT_MAX is Detour's sign that no edge was met. Otherwise `t` is the fraction walked: 0.4 of a
  // 10-unit walk stops at 4.
  const bool reached = t == FLT_MAX;
  const glm::vec3 stop = reached ? end : start + (end - start) * t;
  out.hit = !reached;
  out.normal = V(normal);
  out.position = stop;
  // The walk is flat; put the stop point on the surface of the polygon it ended in.
  if (npolys > 0) {
    float h = stop.y;
    if (dtStatusSucceed(query_->getPolyHeight(polys[npolys - 1], &stop.x, &h))) out.position.y = h;
  }
  out.distance = glm::length(glm::vec2(stop.x - start.x, stop.z - start.z));
  return out;
}

}  // namespace dl

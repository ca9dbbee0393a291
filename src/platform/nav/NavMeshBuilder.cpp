#include "platform/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/nav/NavMesh.h"

namespace dl {
namespace {

// The area and flag every walkable polygon gets; the query filter passes flag 1.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxVertsPerPoly = 6;

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

NavBuildResult Fail(NavBuildStatus s, std::string message) {
  NavBuildResult r;
  r.status = s;
  r.message = std::move(message);
  return r;
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::array<glm::vec3, 8> Corners(const NavBox& b) {
  std::array<glm::vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    out[i] = b.center + b.rotation * (sign * b.halfExtents);
  }
  return out;
}

// Convex hull of the corners seen from above (monotone chain). Recast wants the outline of the
// volume to cut; for a box turned about Y that is its rectangle, for a tilted one a cover of it.
std::vector<glm::vec2> Footprint(const std::array<glm::vec3, 8>& corners) {
  std::vector<glm::vec2> pts;
  for (const auto& c : corners) pts.emplace_back(c.x, c.z);
  std::sort(pts.begin(), pts.end(),
            [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<glm::vec2> hull(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    hull[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f) --k;
    hull[k++] = pts[i - 1];
  }
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

const char* CheckSettings(const NavMeshSettings& s) {
  auto pos = [](float v) { return std::isfinite(v) && v > 0.0f; };
  if (!pos(s.cellSize) || !pos(s.cellHeight)) return "cell sizes must be positive";
  if (!pos(s.agentHeight) || !(s.agentRadius >= 0.0f) || !(s.agentMaxClimb >= 0.0f))
    return "agent sizes must be positive";
  if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) return "the slope must be below 90 degrees";
  if (s.agentHeight / s.cellHeight > 250.0f || s.agentMaxClimb / s.cellHeight > 250.0f)
    return "the agent is too tall for the cell height";
  if (s.agentRadius / s.cellSize > 250.0f) return "the agent is too wide for the cell size";
  if (!(s.regionMinSize >= 0.0f) || !(s.regionMergeSize >= 0.0f) || !(s.edgeMaxLength >= 0.0f) ||
      !(s.edgeMaxError >= 0.0f) || !(s.detailSampleDistance >= 0.0f) || !(s.detailSampleMaxError >= 0.0f))
    return "a simplification setting is negative";
  if (s.maxGridCells <= 0 || s.maxSearchNodes <= 0 || s.maxSearchNodes > 65535)
    return "the cell or search node limit is out of range";
  return nullptr;
}

}  // namespace

const char* ToString(NavBuildStatus s) {
  switch (s) {
    case NavBuildStatus::Ok:
      return "ok";
    case NavBuildStatus::EmptyGeometry:
      return "no ground triangles";
    case NavBuildStatus::InvalidGeometry:
      return "invalid geometry";
    case NavBuildStatus::InvalidSettings:
      return "invalid settings";
    case NavBuildStatus::TooBig:
      return "too big";
    case NavBuildStatus::NoWalkableArea:
      return "no walkable area";
    case NavBuildStatus::Failed:
      return "failed";
  }
  return "unknown";
}

void NavGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavGeometry::AddGround(const glm::vec3& center, const glm::vec2& size, const glm::quat& rotation) {
  const glm::vec3 hx = rotation * glm::vec3(size.x * 0.5f, 0.0f, 0.0f);
  const glm::vec3 hz = rotation * glm::vec3(0.0f, 0.0f, size.y * 0.5f);
  AddTriangle(center - hx - hz, center - hx + hz, center + hx + hz);
  AddTriangle(center - hx - hz, center + hx + hz, center + hx - hz);
}

void NavGeometry::AddObstacle(const glm::vec3& center, const glm::vec3& halfExtents,
                              const glm::quat& rotation) {
  obstacles.push_back({center, halfExtents, rotation});
}

NavBuildResult NavMeshBuilder::Build(const NavGeometry& geo, const NavMeshSettings& s) {
  if (const char* why = CheckSettings(s)) return Fail(NavBuildStatus::InvalidSettings, why);
  if (geo.indices.empty()) return Fail(NavBuildStatus::EmptyGeometry, "no ground triangles");
  if (geo.indices.size() % 3 != 0)
    return Fail(NavBuildStatus::InvalidGeometry, "indices are not whole triangles");
  if (geo.vertices.size() > 0x7fffffff / 3) return Fail(NavBuildStatus::TooBig, "too many vertices");
  for (const glm::vec3& v : geo.vertices)
    if (!Finite(v)) return Fail(NavBuildStatus::InvalidGeometry, "a vertex is not a finite number");
  for (int i : geo.indices)
    if (i < 0 || static_cast<size_t>(i) >= geo.vertices.size())
      return Fail(NavBuildStatus::InvalidGeometry, "a triangle names a vertex that does not exist");
  for (const NavBox& b : geo.obstacles)
    if (!Finite(b.center) || !Finite(b.halfExtents) || !std::isfinite(b.rotation.w) ||
        !std::isfinite(b.rotation.x) || !std::isfinite(b.rotation.y) || !std::isfinite(b.rotation.z))
      return Fail(NavBuildStatus::InvalidGeometry, "an obstacle is not finite");

  // Ground triangles are walkable whichever way they were wound: turn the down-facing ones up.
  std::vector<int> tris(geo.indices);
  const int ntris = static_cast<int>(tris.size() / 3);
  for (int t = 0; t < ntris; ++t) {
    const glm::vec3& a = geo.vertices[tris[t * 3]];
    const glm::vec3 n = glm::cross(geo.vertices[tris[t * 3 + 1]] - a, geo.vertices[tris[t * 3 + 2]] - a);
    if (n.y < 0.0f) std::swap(tris[t * 3 + 1], tris[t * 3 + 2]);
  }
  const float* verts = &geo.vertices[0].x;
  const int nverts = static_cast<int>(geo.vertices.size());

  float bmin[3], bmax[3];
  rcCalcBounds(verts, nverts, bmin, bmax);
  const double gw = std::ceil((double(bmax[0]) - bmin[0]) / s.cellSize);
  const double gh = std::ceil((double(bmax[2]) - bmin[2]) / s.cellSize);
  if (gw * gh > double(s.maxGridCells) || gw > 65535.0 || gh > 65535.0)
    return Fail(NavBuildStatus::TooBig, "the ground needs " + std::to_string(static_cast<long long>(gw)) +
                                            " x " + std::to_string(static_cast<long long>(gh)) +
                                            " cells, over the limit of " + std::to_string(s.maxGridCells));
  if (double(bmax[1]) - bmin[1] > s.cellHeight * 8000.0)
    return Fail(NavBuildStatus::TooBig, "the ground spans more height than one mesh holds");

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  // Recast puts a surface on the top of its voxel, up to one cell height above the real floor.
  // Starting the grid just under one cell below the lowest floor makes that floor, and every
  // floor a whole number of cells above it, come out at its true height.
  cfg.bmin[1] -= s.cellHeight * 0.99f;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Recast writes out of bounds on a grid with no columns (ground seen edge-on from above).
  if (cfg.width < 1 || cfg.height < 1)
    return Fail(NavBuildStatus::NoWalkableArea, "the ground has no area seen from above");
  // A flat plane has no height; give the voxel column room for the agent above it.
  cfg.bmax[1] = std::max(cfg.bmax[1], cfg.bmin[1] + s.agentHeight + s.cellHeight);

  rcContext ctx(false);
  auto oom = [] { return Fail(NavBuildStatus::Failed, "out of memory"); };

  HeightfieldPtr hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return oom();
  std::vector<unsigned char> areas(ntris, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *hf, cfg.walkableClimb))
    return Fail(NavBuildStatus::Failed, "the ground could not be voxelised");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  CompactPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return oom();
  hf.reset();

  // Obstacles are cut before erosion, so the agent radius keeps agents clear of them too. A
  // floor under a box counts as blocked when an agent standing on it would reach into the box.
  for (const NavBox& b : geo.obstacles) {
    const auto corners = Corners(b);
    std::vector<glm::vec2> hull = Footprint(corners);
    if (hull.size() < 3) continue;  // a flat or empty box blocks nothing
    float ymin = corners[0].y, ymax = corners[0].y;
    for (const auto& c : corners) {
      ymin = std::min(ymin, c.y);
      ymax = std::max(ymax, c.y);
    }
    std::vector<float> poly;
    for (const glm::vec2& p : hull) poly.insert(poly.end(), {p.x, ymin, p.y});
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(hull.size()), ymin - s.agentHeight, ymax,
                         RC_NULL_AREA, *chf);
  }

  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail(NavBuildStatus::Failed, "the walkable regions could not be built");

  ContoursPtr cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail(NavBuildStatus::Failed, "the region outlines could not be built");
  if (cset->nconts == 0) return Fail(NavBuildStatus::NoWalkableArea, "nothing is left to walk on");

  PolyMeshPtr pmesh(rcAllocPolyMesh());
  if (!pmesh) return oom();
  // Recast refuses more than 65535 vertices (or runs out of memory): either way, too big.
  if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return Fail(NavBuildStatus::TooBig, "the surface needs more vertices than one mesh holds");
  if (pmesh->npolys == 0) return Fail(NavBuildStatus::NoWalkableArea, "nothing is left to walk on");

  DetailPtr dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fail(NavBuildStatus::Failed, "the surface detail could not be built");
  chf.reset();
  cset.reset();

  for (int i = 0; i < pmesh->npolys; ++i)
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize))
    return Fail(NavBuildStatus::TooBig, "the surface needs more vertices than one mesh holds");

  std::unique_ptr<NavMesh> mesh(new NavMesh());
  mesh->settings_ = s;
  mesh->polygonCount_ = pmesh->npolys;
  mesh->boundsMin_ = glm::vec3(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]);
  mesh->boundsMax_ = glm::vec3(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]);
  mesh->mesh_ = dtAllocNavMesh();
  if (!mesh->mesh_) {
    dtFree(data);
    return oom();
  }
  // The mesh takes the data and frees it.
  if (dtStatusFailed(mesh->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return oom();
  }
  mesh->query_ = dtAllocNavMeshQuery();
  if (!mesh->query_ || dtStatusFailed(mesh->query_->init(mesh->mesh_, s.maxSearchNodes))) return oom();
  mesh->filter_ = std::make_unique<dtQueryFilter>();
  mesh->filter_->setIncludeFlags(kWalkFlag);
  mesh->filter_->setExcludeFlags(0);

  NavBuildResult r;
  r.status = NavBuildStatus::Ok;
  r.mesh = std::move(mesh);
  return r;
}

}  // namespace dl

/*
 * Turns ground triangles and box obstacles into a tiled Detour mesh with a query attached. Build
 * runs the phases in a fixed order because each leans on the one before: Validate clears the way
 * for the divisions and array accesses in Prepare and PlanGrid, and PlanGrid settles how many bits
 * AddTiles gives to tiles and polygons. BuildTile takes one tile from voxels through regions and
 * outlines to a block of Detour data. A failure travels back as a status with a message and ends
 * the build. Input points into the caller's geometry and settings, so both must outlive the build.
 */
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
// Detour refuses tile data with more than six vertices per polygon.
constexpr int kMaxVertsPerPoly = 6;

// Taking the free function as a template argument keeps the deleter stateless, and every early
// return below still gives the memory back through Recast's own function.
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

// The three low bits of i pick the signs of x, y and z: i = 5 is binary 101 and gives (+1, -1,
// +1). Footprint sorts the points, so their order does not matter.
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
  // Room for both chains, sixteen points for eight corners. Popping on a cross product of zero
  // also drops duplicates, which an upright box has: its top and bottom corners coincide from
  // above.
  std::vector<glm::vec2> hull(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    hull[k++] = pts[i];
  }
  // The way back adds the other side. With t one above the current count, the loop cannot pop the
  // end point of the first chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f) --k;
    hull[k++] = pts[i - 1];
  }
  // The walk ends on the point it started from, so the last entry is dropped: an upright box
  // pushes five points and keeps four. Corners all on one line leave two, which ObstacleOutline
  // rejects.
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

// Returns null when the settings pass. The range tests are written as !(x >= 0) because any
// comparison with NaN is false, so NaN is refused as well.
const char* CheckSettings(const NavMeshSettings& s) {
  auto pos = [](float v) { return std::isfinite(v) && v > 0.0f; };
  if (!pos(s.cellSize) || !pos(s.cellHeight)) return "cell sizes must be positive";
  if (!pos(s.agentHeight) || !(s.agentRadius >= 0.0f) || !(s.agentMaxClimb >= 0.0f))
    return "agent sizes must be positive";
  if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) return "the slope must be below 90 degrees";
  // Limits the agent in voxels, not metres: with cells 0.2 high a 2 m agent takes 10, and anything
  // over 50 m is refused.
  if (s.agentHeight / s.cellHeight > 250.0f || s.agentMaxClimb / s.cellHeight > 250.0f)
    return "the agent is too tall for the cell height";
  if (s.agentRadius / s.cellSize > 250.0f) return "the agent is too wide for the cell size";
  if (!(s.regionMinSize >= 0.0f) || !(s.regionMergeSize >= 0.0f) || !(s.edgeMaxLength >= 0.0f) ||
      !(s.edgeMaxError >= 0.0f) || !(s.detailSampleDistance >= 0.0f) || !(s.detailSampleMaxError >= 0.0f))
    return "a simplification setting is negative";
  if (s.tileSize < 8 || s.tileSize > 1024) return "the tile size must be 8 to 1024 cells";
  // Detour numbers its search nodes in 16 bits, which caps the node limit.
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

// Each triangle gets three vertices of its own, shared with no other. The base index must be read
// before the insert: the second triangle of an empty geometry gets 3, 4 and 5.
void NavGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavGeometry::AddGround(const glm::vec3& center, const glm::vec2& size, const glm::quat& rotation) {
  // Half the size along each turned axis, so centre plus or minus both gives the four corners.
  // With positive sizes and no rotation, both triangles are wound to face up.
  const glm::vec3 hx = rotation * glm::vec3(size.x * 0.5f, 0.0f, 0.0f);
  const glm::vec3 hz = rotation * glm::vec3(0.0f, 0.0f, size.y * 0.5f);
  AddTriangle(center - hx - hz, center - hx + hz, center + hx + hz);
  AddTriangle(center - hx - hz, center + hx + hz, center + hx - hz);
}

void NavGeometry::AddObstacle(const glm::vec3& center, const glm::vec3& halfExtents,
                              const glm::quat& rotation) {
  obstacles.push_back({center, halfExtents, rotation});
}

namespace {

// What every tile is built from, prepared once.
struct Input {
  const NavMeshSettings* s;
  const float* verts;
  int nverts;
  // A copy, because Prepare swaps indices to turn triangles over while the caller's geometry stays
  // as it is. Triangle t starts at tris[t * 3] and has its bounds at triBounds[t].
  std::vector<int> tris;
  std::vector<glm::vec4> triBounds;  // min x, min z, max x, max z
  struct Box {
    std::vector<float> outline;  // x, y, z per corner
    int n;
    float ymin, ymax;
    glm::vec4 bounds;
  };
  std::vector<Box> boxes;
};

// The packed bounds hold x and z only, while bmin and bmax are x, y, z; hence index 2 for z.
// Height is ignored and touching edges count as overlap.
bool Overlaps(const glm::vec4& b, const float* bmin, const float* bmax) {
  return b.x <= bmax[0] && b.z >= bmin[0] && b.y <= bmax[2] && b.w >= bmin[2];
}

// Has three outcomes: a fault, Ok with null data for an empty tile, and Ok with data that the
// receiver must hand to Detour or free. Status has to be looked at before data.
struct TileResult {
  NavBuildStatus status = NavBuildStatus::Ok;
  const char* why = "";
  unsigned char* data = nullptr;  // null: the tile holds no walkable area
  int size = 0;
  int polys = 0;
};

TileResult Fault(NavBuildStatus st, const char* why) {
  TileResult t;
  t.status = st;
  t.why = why;
  return t;
}

// The tile's grid: the whole grid's settings moved to the tile, with a border round it.
rcConfig TileConfig(const rcConfig& base, int tx, int ty) {
  rcConfig cfg = base;
  // With 32 cells of 0.3 m a tile is 9.6 m long, so tile 2 starts 19.2 m from the grid's corner. A
  // border of 5 cells adds 1.5 m on each side, giving 12.6 m or the 42 cells of cfg.width. The
  // height range stays that of the whole grid.
  const float tileLen = cfg.tileSize * cfg.cs;
  cfg.bmin[0] = base.bmin[0] + tx * tileLen;
  cfg.bmin[2] = base.bmin[2] + ty * tileLen;
  cfg.bmax[0] = cfg.bmin[0] + tileLen;
  cfg.bmax[2] = cfg.bmin[2] + tileLen;
  // The border gives erosion and region growth the neighbourhood they need, so tiles meet cleanly.
  cfg.bmin[0] -= cfg.borderSize * cfg.cs;
  cfg.bmin[2] -= cfg.borderSize * cfg.cs;
  cfg.bmax[0] += cfg.borderSize * cfg.cs;
  cfg.bmax[2] += cfg.borderSize * cfg.cs;
  return cfg;
}

// Voxelises the ground triangles that reach into the tile, keeps the spans an agent can stand on,
// and cuts the obstacles out. Null with `fault` set when Recast refuses.
CompactPtr RasterizeTile(rcContext& ctx, const Input& in, const rcConfig& cfg, const std::vector<int>& tris,
                         TileResult& fault) {
  const NavMeshSettings& s = *in.s;
  const int ntris = static_cast<int>(tris.size() / 3);
  HeightfieldPtr hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    fault = Fault(NavBuildStatus::Failed, "out of memory");
    return nullptr;
  }
  // Zero means not walkable. Triangles steeper than the slope limit keep it but are still
  // voxelised, so they stand in the way as walls do. The slope test needs normals that point up,
  // which Prepare has seen to.
  std::vector<unsigned char> areas(ntris, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts, in.nverts, tris.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, in.verts, in.nverts, tris.data(), areas.data(), ntris, *hf,
                            cfg.walkableClimb)) {
    fault = Fault(NavBuildStatus::Failed, "the ground could not be voxelised");
    return nullptr;
  }
  // This filter can make spans walkable again, so it must run before the two that take away ledges
  // and places too low to stand in; run later, it could undo their work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  CompactPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
    fault = Fault(NavBuildStatus::Failed, "out of memory");
    return nullptr;
  }
  // The compact field holds what the later steps need, so the voxels can go before more memory is
  // taken.
  hf.reset();

  // Obstacles are cut before erosion, so the agent radius keeps agents clear of them too. A
  // floor under a box counts as blocked when an agent standing on it would reach into the box.
  for (const Input::Box& b : in.boxes)
    if (Overlaps(b.bounds, cfg.bmin, cfg.bmax))
      rcMarkConvexPolyArea(&ctx, b.outline.data(), b.n, b.ymin - s.agentHeight, b.ymax, RC_NULL_AREA, *chf);
  return chf;
}

// Detour's tile data from the tile's polygons and their surface detail.
TileResult MakeTileData(const Input& in, const rcConfig& cfg, const rcPolyMesh& pmesh,
                        const rcPolyMeshDetail& dmesh, int tx, int ty) {
  const NavMeshSettings& s = *in.s;
  dtNavMeshCreateParams params{};
  params.verts = pmesh.verts;
  params.vertCount = pmesh.nverts;
  params.polys = pmesh.polys;
  params.polyAreas = pmesh.areas;
  params.polyFlags = pmesh.flags;
  params.polyCount = pmesh.npolys;
  params.nvp = pmesh.nvp;
  params.detailMeshes = dmesh.meshes;
  params.detailVerts = dmesh.verts;
  params.detailVertsCount = dmesh.nverts;
  params.detailTris = dmesh.tris;
  params.detailTriCount = dmesh.ntris;
  // These three are in metres, unlike the fields of the same names in cfg, which count voxels.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  // The bounds come from the polygon mesh and not from cfg: Recast has already taken the border
  // off them, and the polygon vertices are counted from this corner.
  rcVcopy(params.bmin, pmesh.bmin);
  rcVcopy(params.bmax, pmesh.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  TileResult out;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size))
    return Fault(NavBuildStatus::TooBig, "a tile needs more vertices than it holds");
  out.polys = pmesh.npolys;
  return out;
}

// One tile: rasterize, grow the walkable regions, outline them as polygons, then Detour's data.
TileResult BuildTile(const Input& in, const rcConfig& base, int tx, int ty, int maxPolys) {
  const rcConfig cfg = TileConfig(base, tx, ty);
  // Collects the triangles that reach into the tile or its border. They keep their indices into
  // the full vertex array, which is why that array is passed on whole.
  std::vector<int> tris;
  for (size_t t = 0; t < in.triBounds.size(); ++t)
    if (Overlaps(in.triBounds[t], cfg.bmin, cfg.bmax))
      tris.insert(tris.end(), &in.tris[t * 3], &in.tris[t * 3] + 3);
  // No ground here is no error: the default result is Ok with null data, and AddTiles moves on.
  // The same goes for the two empty returns further down.
  if (tris.empty()) return {};

  // False switches off Recast's logging and timers.
  rcContext ctx(false);
  TileResult fault;
  CompactPtr chf = RasterizeTile(ctx, in, cfg, tris, fault);
  if (!chf) return fault;

  // Order matters: erosion first pulls the walkable area back from walls and cut obstacles, the
  // distance field measures what is left, and the regions grow from that field.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fault(NavBuildStatus::Failed, "the walkable regions could not be built");

  ContoursPtr cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fault(NavBuildStatus::Failed, "the region outlines could not be built");
  if (cset->nconts == 0) return {};

  PolyMeshPtr pmesh(rcAllocPolyMesh());
  if (!pmesh) return Fault(NavBuildStatus::Failed, "out of memory");
  // Recast refuses more than 65535 vertices (or runs out of memory): either way, too big.
  if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return Fault(NavBuildStatus::TooBig, "a tile needs more vertices than it holds");
  if (pmesh->npolys == 0) return {};
  // A polygon's index must fit the bits the tile count leaves free. With 121 tiles taking 7 of the
  // 22 bits, a tile may hold 32768 polygons.
  if (pmesh->npolys > maxPolys)
    return Fault(NavBuildStatus::TooBig, "a tile needs more polygons than it holds");

  DetailPtr dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fault(NavBuildStatus::Failed, "the surface detail could not be built");

  // Recast leaves the flags at zero, and the filter set up in AttachQuery would pass over a
  // polygon without the walk flag.
  for (int i = 0; i < pmesh->npolys; ++i)
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;
  return MakeTileData(in, cfg, *pmesh, *dmesh, tx, ty);
}

// Smallest r with 2^r >= v: 1 gives 0, 9 and 16 both give 4. The shift needs v to stay at or below
// 2^31; PlanGrid's limits allow at most 8192 by 8192 tiles, which is 2^26.
int Log2Ceil(unsigned v) {
  int r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

// --- Validate ----------------------------------------------------------------------------------

std::optional<NavBuildResult> Validate(const NavGeometry& geo, const NavMeshSettings& s) {
  // Settings come first since later phases divide by the cell sizes. Returning nothing at the end
  // means the build may go on.
  if (const char* why = CheckSettings(s)) return Fail(NavBuildStatus::InvalidSettings, why);
  if (geo.indices.empty()) return Fail(NavBuildStatus::EmptyGeometry, "no ground triangles");
  if (geo.indices.size() % 3 != 0)
    return Fail(NavBuildStatus::InvalidGeometry, "indices are not whole triangles");
  // Keeps the vertex count, and three floats for each vertex, within an int.
  if (geo.vertices.size() > 0x7fffffff / 3) return Fail(NavBuildStatus::TooBig, "too many vertices");
  for (const glm::vec3& v : geo.vertices)
    if (!Finite(v)) return Fail(NavBuildStatus::InvalidGeometry, "a vertex is not a finite number");
  // Together with the check for empty indices, this proves there is at least one vertex, which
  // Prepare relies on when it takes the address of the first.
  for (int i : geo.indices)
    if (i < 0 || static_cast<size_t>(i) >= geo.vertices.size())
      return Fail(NavBuildStatus::InvalidGeometry, "a triangle names a vertex that does not exist");
  for (const NavBox& b : geo.obstacles)
    if (!Finite(b.center) || !Finite(b.halfExtents) || !std::isfinite(b.rotation.w) ||
        !std::isfinite(b.rotation.x) || !std::isfinite(b.rotation.y) || !std::isfinite(b.rotation.z))
      return Fail(NavBuildStatus::InvalidGeometry, "an obstacle is not finite");
  return std::nullopt;
}

// --- Prepare -----------------------------------------------------------------------------------

// The outline of an obstacle seen from above, with its height range. False for a flat or empty
// box, which blocks nothing.
bool ObstacleOutline(const NavBox& b, Input::Box& box) {
  const auto corners = Corners(b);
  const std::vector<glm::vec2> hull = Footprint(corners);
  // Fewer than three points enclose no area from above, as with an unturned box of zero width.
  if (hull.size() < 3) return false;
  box.n = static_cast<int>(hull.size());
  // Takes the full height range of the turned corners, so a tilted box is cut as an upright prism
  // around it.
  box.ymin = box.ymax = corners[0].y;
  for (const auto& c : corners) {
    box.ymin = std::min(box.ymin, c.y);
    box.ymax = std::max(box.ymax, c.y);
  }
  box.bounds = glm::vec4(hull[0].x, hull[0].y, hull[0].x, hull[0].y);
  for (const glm::vec2& p : hull) {
    // Appends, so the box must come in with an empty outline. Recast reads just x and z from these
    // points; the height range is passed to it separately.
    box.outline.insert(box.outline.end(), {p.x, box.ymin, p.y});
    box.bounds = glm::vec4(std::min(box.bounds.x, p.x), std::min(box.bounds.y, p.y),
                           std::max(box.bounds.z, p.x), std::max(box.bounds.w, p.y));
  }
  return true;
}

Input Prepare(const NavGeometry& geo, const NavMeshSettings& s) {
  Input in;
  in.s = &s;
  in.verts = &geo.vertices[0].x;
  in.nverts = static_cast<int>(geo.vertices.size());
  // Ground triangles are walkable whichever way they were wound: turn the down-facing ones up.
  in.tris = geo.indices;
  const int ntris = static_cast<int>(in.tris.size() / 3);
  for (int t = 0; t < ntris; ++t) {
    int* tri = &in.tris[t * 3];
    // These refer to the vertices and not to the index slots, so the swap below does not disturb
    // the bounds.
    const glm::vec3 &a = geo.vertices[tri[0]], &b = geo.vertices[tri[1]], &c = geo.vertices[tri[2]];
    // A negative y means the triangle faces down: (0,0,0), (1,0,0), (0,0,1) gives -1, and swapping
    // the last two turns it up. A vertical triangle gives 0 and is left alone.
    if (glm::cross(b - a, c - a).y < 0.0f) std::swap(tri[1], tri[2]);
    const glm::vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
    in.triBounds.emplace_back(lo.x, lo.z, hi.x, hi.z);
  }
  for (const NavBox& b : geo.obstacles) {
    Input::Box box;
    if (ObstacleOutline(b, box)) in.boxes.push_back(std::move(box));
  }
  return in;
}

// --- Plan the grid -----------------------------------------------------------------------------

struct TileGrid {
  // Describes the whole grid without a border; TileConfig derives each tile's own settings from
  // it.
  rcConfig cfg{};
  int tilesX = 1, tilesZ = 1;
  int tileBits = 0;
};

// Recast's settings for the whole grid, from ours.
rcConfig GridConfig(const NavMeshSettings& s, const float* bmin, const float* bmax) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Rounding goes against the agent: height and radius up, climb down. A radius of 0.5 m over 0.3
  // m cells becomes 2 cells, so agents keep at least their real clearance.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The settings give the side of a square and Recast wants its area: 8 becomes 64 cells, 20
  // becomes 400.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  // Zero turns off the extra height samples. Otherwise the distance goes from cells to metres: 6
  // cells of 0.3 m are 1.8 m.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  cfg.tileSize = s.tileSize;
  // Must be set before width and height, which include it on both sides: radius 2 gives a border
  // of 5, and 32 + 10 makes 42 cells.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  // Recast puts a surface on the top of its voxel, up to one cell height above the real floor.
  // Starting the grid just under one cell below the lowest floor makes that floor, and every
  // floor a whole number of cells above it, come out at its true height.
  cfg.bmin[1] -= s.cellHeight * 0.99f;
  // A flat plane has no height; give the voxel column room for the agent above it.
  cfg.bmax[1] = std::max(cfg.bmax[1], cfg.bmin[1] + s.agentHeight + s.cellHeight);
  return cfg;
}

std::optional<NavBuildResult> PlanGrid(const Input& in, const NavMeshSettings& s, TileGrid& grid) {
  float bmin[3], bmax[3];
  rcCalcBounds(in.verts, in.nverts, bmin, bmax);
  // Doubles keep the cell counts and their product from overflowing before the limits are tested.
  // Ground 100 m wide with 0.3 m cells needs 334 cells.
  const double gw = std::ceil((double(bmax[0]) - bmin[0]) / s.cellSize);
  const double gh = std::ceil((double(bmax[2]) - bmin[2]) / s.cellSize);
  if (gw * gh > double(s.maxGridCells) || gw > 65535.0 || gh > 65535.0)
    return Fail(NavBuildStatus::TooBig, "the ground needs " + std::to_string(static_cast<long long>(gw)) +
                                            " x " + std::to_string(static_cast<long long>(gh)) +
                                            " cells, over the limit of " + std::to_string(s.maxGridCells));
  // Catches ground that is a single upright wall along an axis, whose extent in x or z is zero.
  if (gw < 1.0 || gh < 1.0)
    return Fail(NavBuildStatus::NoWalkableArea, "the ground has no area seen from above");
  // A Recast span counts height in 13 bits, up to 8191 steps. At 0.2 m per step this limit is 1600
  // m.
  if (double(bmax[1]) - bmin[1] > s.cellHeight * 8000.0)
    return Fail(NavBuildStatus::TooBig, "the ground spans more height than one mesh holds");

  grid.cfg = GridConfig(s, bmin, bmax);
  // Rounds up to whole tiles: 334 cells in tiles of 32 make 11.
  grid.tilesX = std::max(1, static_cast<int>((gw + grid.cfg.tileSize - 1) / grid.cfg.tileSize));
  grid.tilesZ = std::max(1, static_cast<int>((gh + grid.cfg.tileSize - 1) / grid.cfg.tileSize));
  // Polygon references hold 22 bits for tile and polygon index together.
  grid.tileBits = Log2Ceil(static_cast<unsigned>(grid.tilesX * grid.tilesZ));
  // At 14 bits, 16384 tiles, there are still 8 bits left for 256 polygons per tile.
  if (grid.tileBits > 14)
    return Fail(NavBuildStatus::TooBig, "the ground needs more tiles than one mesh holds");
  return std::nullopt;
}

}  // namespace

struct NavMeshBuilder::Plan {
  Input in;
  TileGrid grid;
};

// --- Tiles -------------------------------------------------------------------------------------

std::optional<NavBuildResult> NavMeshBuilder::AddTiles(const Plan& plan, NavMesh& mesh) {
  const TileGrid& grid = plan.grid;
  const int polyBits = 22 - grid.tileBits;
  mesh.mesh_ = dtAllocNavMesh();
  if (!mesh.mesh_) return Fail(NavBuildStatus::Failed, "out of memory");
  dtNavMeshParams np{};
  // The corner without the border, matching the tile positions that TileConfig works out from tx
  // and ty.
  rcVcopy(np.orig, grid.cfg.bmin);
  np.tileWidth = np.tileHeight = grid.cfg.tileSize * grid.cfg.cs;
  // Both limits are powers of two that share the 22 bits: 121 tiles reserve 128 slots.
  np.maxTiles = 1 << grid.tileBits;
  np.maxPolys = 1 << polyBits;
  if (dtStatusFailed(mesh.mesh_->init(&np))) return Fail(NavBuildStatus::Failed, "out of memory");

  bool boundsSet = false;
  for (int ty = 0; ty < grid.tilesZ; ++ty)
    for (int tx = 0; tx < grid.tilesX; ++tx) {
      TileResult t = BuildTile(plan.in, grid.cfg, tx, ty, np.maxPolys);
      if (t.status != NavBuildStatus::Ok) return Fail(t.status, t.why);
      if (!t.data) continue;
      // The mesh takes the data and frees it.
      if (dtStatusFailed(mesh.mesh_->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
        // A refused tile is not taken over by the mesh, so its data must be freed here.
        dtFree(t.data);
        return Fail(NavBuildStatus::Failed, "out of memory");
      }
      mesh.polygonCount_ += t.polys;
      const dtMeshTile* tile = mesh.mesh_->getTileAt(tx, ty, 0);
      const glm::vec3 lo(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
      const glm::vec3 hi(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);
      // The first tile sets the bounds outright; merging it with the initial values could stretch
      // them to a place with no ground.
      mesh.boundsMin_ = boundsSet ? glm::min(mesh.boundsMin_, lo) : lo;
      mesh.boundsMax_ = boundsSet ? glm::max(mesh.boundsMax_, hi) : hi;
      boundsSet = true;
    }
  // Reached when all tiles came out empty, for instance when the ground is too steep or covered by
  // obstacles.
  if (mesh.polygonCount_ == 0) return Fail(NavBuildStatus::NoWalkableArea, "nothing is left to walk on");
  return std::nullopt;
}

// Needs the mesh that AddTiles has initialised and the settings Build has stored, from which it
// takes the node limit.
std::optional<NavBuildResult> NavMeshBuilder::AttachQuery(NavMesh& mesh) {
  mesh.query_ = dtAllocNavMeshQuery();
  if (!mesh.query_ || dtStatusFailed(mesh.query_->init(mesh.mesh_, mesh.settings_.maxSearchNodes)))
    return Fail(NavBuildStatus::Failed, "out of memory");
  mesh.filter_ = std::make_unique<dtQueryFilter>();
  mesh.filter_->setIncludeFlags(kWalkFlag);
  mesh.filter_->setExcludeFlags(0);
  return std::nullopt;
}

NavBuildResult NavMeshBuilder::Build(const NavGeometry& geo, const NavMeshSettings& s) {
  // The result owns a mesh pointer and cannot be copied, so it is moved out of the optional.
  if (auto failure = Validate(geo, s)) return std::move(*failure);
  Plan plan{Prepare(geo, s), {}};
  if (auto failure = PlanGrid(plan.in, s, plan.grid)) return std::move(*failure);

  // Owned from the start, so a failure in either step below destroys the half-built mesh on
  // return.
  std::unique_ptr<NavMesh> mesh(new NavMesh());
  mesh->settings_ = s;
  if (auto failure = AddTiles(plan, *mesh)) return std::move(*failure);
  if (auto failure = AttachQuery(*mesh)) return std::move(*failure);

  NavBuildResult r;
  r.status = NavBuildStatus::Ok;
  r.mesh = std::move(mesh);
  return r;
}

}  // namespace dl

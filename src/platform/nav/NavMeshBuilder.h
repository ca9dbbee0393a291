#pragma once
// Bakes a walkable surface from level geometry: ground triangles that agents may stand on and
// box obstacles that cut holes into it. Every failure is a status, so a bad level file never
// takes the game down.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dl {

class NavMesh;

// A solid box that blocks walking wherever an agent would overlap it. Its volume is cut out of
// the surface, so its top is never walkable; a box floating higher than the agent height above
// the ground leaves the ground under it open.
struct NavBox {
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const NavBox&) const = default;
};

struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;  // three per triangle; either winding, down-facing ones are flipped
  std::vector<NavBox> obstacles;

  void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  // A flat rectangle centred on `center`, `size.x` by `size.y` metres along world X and Z,
  // turned by `rotation` about its centre.
  void AddGround(const glm::vec3& center, const glm::vec2& size,
                 const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  void AddObstacle(const glm::vec3& center, const glm::vec3& halfExtents,
                   const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  bool empty() const { return indices.empty(); }
  bool operator==(const NavGeometry&) const = default;
};

// Sizes in metres, angles in degrees.
struct NavMeshSettings {
  float cellSize = 0.3f;    // horizontal voxel size: smaller follows edges closer, costs more
  float cellHeight = 0.2f;  // vertical voxel size
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;     // highest step an agent walks up
  float agentMaxSlope = 45.0f;    // steepest walkable ground
  float regionMinSize = 8.0f;     // cells: smaller separate patches are dropped
  float regionMergeSize = 20.0f;  // cells: smaller regions merge into neighbours
  float edgeMaxLength = 12.0f;
  float edgeMaxError = 1.3f;
  float detailSampleDistance = 6.0f;  // in cells
  float detailSampleMaxError = 1.0f;  // in cell heights
  // The mesh is baked in square tiles of this many cells: smaller tiles keep polygons small,
  // which keeps searched paths close to the shortest.
  int tileSize = 32;
  // Guards against a level file that would need gigabytes of voxels.
  long long maxGridCells = 4'000'000;
  int maxSearchNodes = 4096;  // path search limit of the queries
  bool operator==(const NavMeshSettings&) const = default;
};

enum class NavBuildStatus {
  Ok,
  EmptyGeometry,    // no ground triangles
  InvalidGeometry,  // a non-finite coordinate or an index out of range
  InvalidSettings,  // a size or angle out of its range
  TooBig,           // the area needs more cells or vertices than one mesh holds
  NoWalkableArea,   // the geometry left nothing to stand on
  Failed,           // the navigation library refused (out of memory)
};

const char* ToString(NavBuildStatus s);

struct NavBuildResult {
  NavBuildStatus status = NavBuildStatus::Failed;
  std::string message;
  std::unique_ptr<NavMesh> mesh;  // set only when status is Ok
  bool ok() const { return status == NavBuildStatus::Ok; }
};

// Builds in phases: validate the input, prepare it (winding, obstacle outlines), plan the voxel
// grid and its tiles, then rasterize and add each tile and attach the query.
class NavMeshBuilder {
 public:
  static NavBuildResult Build(const NavGeometry& geometry, const NavMeshSettings& settings = {});

 private:
  struct Plan;  // the prepared input and the tile grid
  // Each returns the failure that ends the build, or nothing to go on.
  static std::optional<NavBuildResult> AddTiles(const Plan& plan, NavMesh& mesh);
  static std::optional<NavBuildResult> AttachQuery(NavMesh& mesh);
};

}  // namespace dl

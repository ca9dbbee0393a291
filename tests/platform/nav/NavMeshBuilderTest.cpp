/*
 * Bakes small levels with NavMeshBuilder and checks the meshes by asking them for points, paths
 * and rays. The first tests each build a level and probe where floor should and should not be; a
 * table of broken inputs then pins the status of each failure. The NavQueries tests share one mesh
 * baked before the first of them runs and only query it, so their order does not matter. The last
 * test holds FindNearest against Detour's own search. Expected positions keep about 0.5 m, the
 * agent radius, from walls and floor edges, with tolerances for voxel rounding.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "NavTestLevel.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"

namespace {

using dl::NavBuildStatus;
using dl::NavGeometry;
using dl::NavMeshBuilder;

TEST(NavMeshBuilder, BuildsFloorWithObstacleHoles) {
  NavGeometry g = navtest::WallLevel();
  // Obstacles are given as centre and half size, so this one spans 8.5 to 11.5 on x and z and 0 to
  // 2 on y. The probes below follow from that: y = 2 is its top, and x = 11.8 is only 0.3 m from
  // its side.
  g.AddObstacle({10, 1, 10}, {1.5f, 1, 1.5f});
  g.AddObstacle({-10, 0.5f, -10}, {0.5f, 0.5f, 0.5f});
  const dl::NavBuildResult r = NavMeshBuilder::Build(g);
  ASSERT_TRUE(r.ok()) << r.message;
  ASSERT_TRUE(r.mesh);
  EXPECT_GT(r.mesh->polygonCount(), 0);

  dl::NavHit hit;
  // The 0.1 m reach makes this a test of the spot itself: a longer one could snap to floor nearby
  // and hide a hole.
  EXPECT_TRUE(r.mesh->SamplePosition({15, 0, -15}, 0.1f, hit)) << "open floor";
  EXPECT_NEAR(hit.position.y, 0.0f, 0.25f);
  // Inside an obstacle, on its top and within the agent radius of its side there is no floor.
  for (glm::vec3 p : {glm::vec3(10, 0, 10), glm::vec3(10, 2, 10), glm::vec3(11.8f, 0, 10), glm::vec3(0, 0, 5),
                      glm::vec3(-10, 0, -10)})
    EXPECT_FALSE(r.mesh->SamplePosition(p, 0.1f, hit)) << p.x << "," << p.y << "," << p.z;
  // Asked from inside with room to search, the nearest floor is just outside, an agent radius off.
  ASSERT_TRUE(r.mesh->SamplePosition({10.5f, 0, 10}, 3.0f, hit));
  // The +x side is the closest way out: 11.5 + 0.5 = 12, which is 1.5 m from the query. The z
  // sides are 2 m away and the -x side 2.5 m, so the answer is not a tie.
  EXPECT_NEAR(hit.position.x, 12.0f, 0.4f);
  EXPECT_NEAR(hit.position.z, 10.0f, 0.4f);
}

TEST(NavMeshBuilder, EitherWindingIsWalkable) {
  NavGeometry g;
  // The cross product of the edges, (10,0,0) x (10,0,10), is (0,-100,0), so a slope test on the
  // signed normal would reject this floor.
  g.AddTriangle({-5, 0, -5}, {5, 0, -5}, {5, 0, 5});  // faces down
  g.AddTriangle({-5, 0, -5}, {5, 0, 5}, {-5, 0, 5});  // faces down
  const auto r = NavMeshBuilder::Build(g);
  ASSERT_TRUE(r.ok()) << r.message;
  dl::NavHit hit;
  EXPECT_TRUE(r.mesh->SamplePosition({0, 0.5f, 0}, 1.0f, hit));
}

TEST(NavMeshBuilder, TurnedBoxBlocksItsOwnOutline) {
  NavGeometry g;
  g.AddGround({0, 0, 0}, {30, 30});
  // Turned by 45 degrees, the 2 m half size puts the tips at 2 * sqrt(2) = 2.83 on the axes, so x
  // = 2.4 lies inside. The point (1.9, 1.9) is (3.8 - 2.83) / sqrt(2) = 0.69 m from the nearest
  // side, more than the agent radius, yet an unturned box would cover it.
  g.AddObstacle({0, 1, 0}, {2, 1, 2}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  const auto r = NavMeshBuilder::Build(g);
  ASSERT_TRUE(r.ok()) << r.message;
  dl::NavHit hit;
  EXPECT_FALSE(r.mesh->SamplePosition({2.4f, 0, 0}, 0.1f, hit)) << "a tip of the turned box";
  EXPECT_TRUE(r.mesh->SamplePosition({1.9f, 0, 1.9f}, 0.1f, hit)) << "a corner of the unturned box is open";
}

TEST(NavMeshBuilder, FloatingBoxHigherThanAnAgentLeavesTheFloorOpen) {
  NavGeometry g;
  g.AddGround({0, 0, 0}, {20, 20});
  // The underside is centre minus half height: 4 - 1 = 3 m here and 2 - 1 = 1 m for the next box.
  g.AddObstacle({0, 4, 0}, {2, 1, 2});  // 3 m above the floor, the agent is 2 m tall
  g.AddObstacle({6, 2, 0}, {2, 1, 2});  // 1 m above: an agent would hit its head
  const auto r = NavMeshBuilder::Build(g);
  ASSERT_TRUE(r.ok()) << r.message;
  dl::NavHit hit;
  EXPECT_TRUE(r.mesh->SamplePosition({0, 0, 0}, 0.1f, hit));
  EXPECT_FALSE(r.mesh->SamplePosition({6, 0, 0}, 0.1f, hit));
}

// One failing build: the input, the status it must give and a name for the failure output.
struct BadBuild {
  const char* name;
  NavGeometry geometry;
  dl::NavMeshSettings settings;
  NavBuildStatus expected;
};

// Most cases copy the same valid 10 x 10 m floor and spoil a single thing, so the status can only
// come from that. Each case holds its own copy of the geometry.
std::vector<BadBuild> BadBuilds() {
  std::vector<BadBuild> cases;
  NavGeometry floor;
  floor.AddGround({0, 0, 0}, {10, 10});
  const float nan = std::numeric_limits<float>::quiet_NaN();

  cases.push_back({"nothing", {}, {}, NavBuildStatus::EmptyGeometry});
  // Obstacles only take floor away, so without any ground they count as empty too.
  NavGeometry onlyBoxes;
  onlyBoxes.AddObstacle({0, 0, 0}, {1, 1, 1});
  cases.push_back({"only obstacles", onlyBoxes, {}, NavBuildStatus::EmptyGeometry});
  NavGeometry nanVertex = floor;
  nanVertex.vertices[2].y = nan;
  cases.push_back({"NaN vertex", nanVertex, {}, NavBuildStatus::InvalidGeometry});
  NavGeometry badIndex = floor;
  badIndex.indices.back() = 99;
  cases.push_back({"index past the vertices", badIndex, {}, NavBuildStatus::InvalidGeometry});
  NavGeometry loose = floor;
  // Leaves an index count that is not a multiple of three.
  loose.indices.pop_back();
  cases.push_back({"half a triangle", loose, {}, NavBuildStatus::InvalidGeometry});
  NavGeometry nanBox = floor;
  nanBox.AddObstacle({nan, 0, 0}, {1, 1, 1});
  cases.push_back({"NaN obstacle", nanBox, {}, NavBuildStatus::InvalidGeometry});
  dl::NavMeshSettings zeroCell;
  zeroCell.cellSize = 0.0f;
  cases.push_back({"zero cell size", floor, zeroCell, NavBuildStatus::InvalidSettings});
  dl::NavMeshSettings steep;
  steep.agentMaxSlope = 90.0f;
  cases.push_back({"vertical slope", floor, steep, NavBuildStatus::InvalidSettings});
  dl::NavMeshSettings tall;
  tall.agentHeight = 1000.0f;
  cases.push_back({"agent taller than a voxel column", floor, tall, NavBuildStatus::InvalidSettings});
  NavGeometry huge;
  // Sizes are in metres: 1e7 m is 10,000 km. The input is finite and well formed, so it must be
  // turned down for its extent and not as invalid geometry.
  huge.AddGround({0, 0, 0}, {1e7f, 1e7f});
  cases.push_back({"a floor ten thousand km wide", huge, {}, NavBuildStatus::TooBig});
  dl::NavMeshSettings fewCells;
  fewCells.maxGridCells = 100;
  cases.push_back({"over the cell limit", floor, fewCells, NavBuildStatus::TooBig});
  NavGeometry covered = floor;
  // The box reaches 6 m each way over a floor that reaches 5 m, and its top does not count as
  // floor, so nothing is left to stand on.
  covered.AddObstacle({0, 1, 0}, {6, 1, 6});
  cases.push_back({"floor covered by a box", covered, {}, NavBuildStatus::NoWalkableArea});
  NavGeometry wallOnly;
  // All three corners have x = 0, so the triangle is valid geometry but too steep to walk: the
  // failure is NoWalkableArea, not EmptyGeometry.
  wallOnly.AddTriangle({0, 0, 0}, {0, 5, 0}, {0, 0, 5});
  cases.push_back({"only a vertical wall", wallOnly, {}, NavBuildStatus::NoWalkableArea});
  return cases;
}

// Uses EXPECT throughout so that one wrong case does not hide the ones after it. A failure must
// carry a message and no mesh.
TEST(NavMeshBuilder, BadInputFailsWithAStatus) {
  for (const BadBuild& c : BadBuilds()) {
    const dl::NavBuildResult r = NavMeshBuilder::Build(c.geometry, c.settings);
    EXPECT_EQ(r.status, c.expected) << c.name << ": " << r.message;
    EXPECT_FALSE(r.mesh) << c.name;
    EXPECT_FALSE(r.message.empty()) << c.name;
  }
}

// --- Queries -------------------------------------------------------------------------------

class NavQueries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto r = NavMeshBuilder::Build(navtest::IslandLevel());
    ASSERT_TRUE(r.ok()) << r.message;
    // Ownership passes to the static pointer, which TearDownTestSuite deletes after the last test
    // of the suite.
    mesh_ = r.mesh.release();
  }
  static void TearDownTestSuite() {
    delete mesh_;
    mesh_ = nullptr;
  }
  static dl::NavMesh* mesh_;
};
dl::NavMesh* NavQueries::mesh_ = nullptr;

TEST_F(NavQueries, PathGoesAroundTheWall) {
  const glm::vec3 a(-8, 0, 0), b(8, 0, 0);
  const dl::NavPath path = mesh_->FindPath(a, b);
  ASSERT_EQ(path.status, dl::NavPathStatus::Complete);
  // The start, at least one turn and the goal. ASSERT, because front() and back() below need a
  // path that is not empty.
  ASSERT_GE(path.corners.size(), 3u) << "it must turn round the wall's end";
  EXPECT_NEAR(glm::distance(path.corners.front(), a), 0.0f, 0.3f);
  EXPECT_NEAR(glm::distance(path.corners.back(), b), 0.0f, 0.3f);
  // Two straight legs from 8 m out to the wall's end at z = 10 are 2 * sqrt(164) = 25.6 m, and the
  // agent must swing wider than that. A path through the wall would be only 16 m.
  EXPECT_GT(path.Length(), 2.0f * std::sqrt(8.0f * 8.0f + 10.0f * 10.0f) - 0.5f);
  // No stretch of the path crosses the wall.
  for (size_t i = 1; i < path.corners.size(); ++i)
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
      const glm::vec3 p = glm::mix(path.corners[i - 1], path.corners[i], t);
      // The margin of 0.4 m is just under the agent radius, which leaves room for voxel rounding.
      ASSERT_FALSE(navtest::InsideWall(p, 0.4f)) << "segment " << i << " at " << p.x << "," << p.z;
    }
}

TEST_F(NavQueries, PathToAnIslandStopsAtTheClosestReachablePoint) {
  // The goal lies on real mesh, the island from x = 25 to 31, so the path is Partial and not
  // Invalid. The floor ends at x = 20, hence 19.5 below.
  const dl::NavPath path = mesh_->FindPath({-15, 0, 0}, {28, 0, 0});
  ASSERT_EQ(path.status, dl::NavPathStatus::Partial);
  const glm::vec3 end = path.corners.back();
  EXPECT_NEAR(end.x, 19.5f, 0.5f) << "the floor's +x edge, an agent radius in";
  EXPECT_NEAR(end.z, 0.0f, 1.0f);
}

TEST_F(NavQueries, PathFromOffTheMeshIsInvalid) {
  // The start is 80 m past the floor's edge; in the next call the goal hangs 50 m above it. Either
  // end off the mesh makes the path Invalid.
  EXPECT_EQ(mesh_->FindPath({0, 0, 100}, {5, 0, 5}).status, dl::NavPathStatus::Invalid);
  EXPECT_EQ(mesh_->FindPath({5, 0, 5}, {0, 50, 0}).status, dl::NavPathStatus::Invalid);
}

TEST_F(NavQueries, RaycastStopsAtTheWallAndRunsFreeElsewhere) {
  const dl::NavRaycastHit blocked = mesh_->Raycast({-8, 0, 0}, {8, 0, 0});
  EXPECT_TRUE(blocked.hit);
  EXPECT_NEAR(blocked.position.x, -1.5f, 0.35f) << "the wall side, an agent radius off";
  EXPECT_NEAR(blocked.distance, 6.5f, 0.35f);
  EXPECT_LT(blocked.normal.x, -0.9f) << "the edge faces back towards the start";

  // At z = 12 the ray passes 2 m beyond the wall's end, so it reaches its target: 8 - (-8) = 16 m.
  const dl::NavRaycastHit open = mesh_->Raycast({-8, 0, 12}, {8, 0, 12});
  EXPECT_FALSE(open.hit);
  EXPECT_NEAR(open.position.x, 8.0f, 1e-3f);
  EXPECT_NEAR(open.distance, 16.0f, 1e-3f);

  EXPECT_TRUE(mesh_->Raycast({5, 0, 5}, {25, 0, 5}).hit) << "the floor's edge stops it before the gap";
}

TEST_F(NavQueries, SamplePositionSnapsWithinItsReachOnly) {
  dl::NavHit hit;
  // The floor is 1 m below the point: a reach of 1.5 m finds it, and the 0.5 m one further down
  // must not.
  ASSERT_TRUE(mesh_->SamplePosition({5, 1.0f, 5}, 1.5f, hit));
  EXPECT_NEAR(hit.position.y, 0.0f, 0.25f);
  EXPECT_NEAR(hit.distance, 1.0f, 0.25f);
  EXPECT_FALSE(mesh_->SamplePosition({5, 1.0f, 5}, 0.5f, hit));
  EXPECT_FALSE(mesh_->SamplePosition({5, 0, 5}, std::numeric_limits<float>::quiet_NaN(), hit));
  EXPECT_FALSE(mesh_->SamplePosition({0, 0, 500}, 5.0f, hit));
}

// FindNearest skips polygons whose flat bounds cannot beat the best so far; it must still answer
// exactly as Detour's own search does: the same polygon (the first of equals) and the same point.
// Asked on a grid over floors stacked within and beyond the climb, a ramp, round the wall and off
// every edge, and round every polygon corner, where polygons sharing the corner are equally near.
TEST(NavNearest, AnswersAsDetoursOwnSearch) {
  dl::NavGeometry g = navtest::IslandLevel();
  g.AddGround({-10, 0.25f, -10}, {6, 6});                  // a step within the climb
  // At 2.5 m the deck leaves headroom for a 2 m agent, so floor and deck are both walkable and
  // compete for points between them.
  g.AddGround({10, 2.5f, -10}, {8, 8});                    // a deck over the floor
  g.AddTriangle({-15, 0, 10}, {-5, 0, 10}, {-10, 3, 18});  // a ramp
  auto r = NavMeshBuilder::Build(g);
  ASSERT_TRUE(r.ok()) << r.message;
  const dl::NavMesh& mesh = *r.mesh;
  std::vector<glm::vec3> points;
  // The grid runs past the floor (-20 to 20) and the island (up to x = 31), so it also holds
  // points with nothing near.
  for (float x = -24.0f; x <= 34.0f; x += 0.7f)
    for (float z = -24.0f; z <= 24.0f; z += 0.9f)
      for (float y : {-0.6f, 0.0f, 0.4f, 1.3f, 2.6f, 3.5f}) points.emplace_back(x, y, z);
  const dtNavMesh& detour = *mesh.detourMesh();
  for (int t = 0; t < detour.getMaxTiles(); ++t) {
    const dtMeshTile* tile = detour.getTile(t);
    // Tile slots can be empty; those have no header to read.
    if (!tile || !tile->header) continue;
    for (int v = 0; v < tile->header->vertCount; ++v) {
      const glm::vec3 corner(tile->verts[v * 3], tile->verts[v * 3 + 1], tile->verts[v * 3 + 2]);
      for (const glm::vec3 off :
           {glm::vec3(0.4f, 0.3f, 0.0f), glm::vec3(-0.4f, 0.3f, 0.0f), glm::vec3(0.0f, 0.3f, 0.4f),
            glm::vec3(0.0f, 0.3f, -0.4f), glm::vec3(0.3f, 1.2f, 0.3f), glm::vec3(-0.3f, -0.2f, -0.3f)})
        points.push_back(corner + off);
    }
  }
  // Half sizes of the search box: a small one, a tall one and a wide flat one.
  const glm::vec3 extents[] = {{0.5f, 1.0f, 0.5f}, {2.0f, 4.0f, 2.0f}, {6.0f, 2.0f, 6.0f}};
  int found = 0, checked = 0;
  for (const glm::vec3& ext : extents)
    for (const glm::vec3& p : points) {
      // Detour reports success with a reference of 0 when nothing is in reach and leaves the point
      // alone, so want must be tested before pt means anything.
      dtPolyRef want = 0;
      float pt[3] = {0, 0, 0};
      ASSERT_TRUE(dtStatusSucceed(mesh.query()->findNearestPoly(&p.x, &ext.x, &mesh.filter(), &want, pt)));
      // FindNearest also turns down a nearest point outside the box (Detour's boxes are loose).
      const bool inBox = want && std::abs(pt[0] - p.x) <= ext.x && std::abs(pt[1] - p.y) <= ext.y &&
                         std::abs(pt[2] - p.z) <= ext.z;
      glm::vec3 got(-1.0f);
      const unsigned int ref = mesh.FindNearest(p, ext, &got);
      ++checked;
      ASSERT_EQ(ref, inBox ? want : 0u) << p.x << "," << p.y << "," << p.z << " box " << ext.x;
      if (!ref) continue;
      ++found;
      // Compared without a tolerance: skipping polygons may save work but must not change a single
      // bit of the point.
      ASSERT_EQ(got, glm::vec3(pt[0], pt[1], pt[2])) << p.x << "," << p.y << "," << p.z;
    }
  // Guards against an empty comparison: over a third of the queries must find floor, and at least
  // one must find none.
  EXPECT_GT(found, checked / 3);
  EXPECT_LT(found, checked);
}

}  // namespace

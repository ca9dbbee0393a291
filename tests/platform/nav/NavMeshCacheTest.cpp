/*
 * Checks that a mesh from NavMeshCache equals a freshly baked one and is found only for the
 * geometry and settings it was kept under. Bake supplies fresh meshes and ExpectSameMesh compares
 * two of them, first their tile data and then their paths. The last test goes through
 * NavigationSystem, whose hit count shows whether a Build used the cache.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cstring>
#include <memory>
#include <vector>

#include "NavTestLevel.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavigationSystem.h"
#include "support/EngineTest.h"

namespace {

std::unique_ptr<dl::NavMesh> Bake(const dl::NavGeometry& g, const dl::NavMeshSettings& s = {}) {
  dl::NavBuildResult r = dl::NavMeshBuilder::Build(g, s);
  EXPECT_TRUE(r.ok()) << r.message;
  // The mesh is a member of a local, which a return does not move by itself, and a unique_ptr
  // cannot be copied.
  return std::move(r.mesh);
}

// Tile by tile, byte for byte: the same slots, references and links.
void ExpectSameMesh(const dl::NavMesh& a, const dl::NavMesh& b) {
  EXPECT_EQ(a.polygonCount(), b.polygonCount());
  EXPECT_EQ(a.boundsMin(), b.boundsMin());
  EXPECT_EQ(a.boundsMax(), b.boundsMax());
  const dtNavMesh &ma = *a.detourMesh(), &mb = *b.detourMesh();
  ASSERT_EQ(ma.getMaxTiles(), mb.getMaxTiles());
  int tiles = 0;
  for (int i = 0; i < ma.getMaxTiles(); ++i) {
    const dtMeshTile *ta = ma.getTile(i), *tb = mb.getTile(i);
    // Equal sizes come first, so that memcmp below stays within both blocks.
    ASSERT_EQ(ta->dataSize, tb->dataSize) << "tile " << i;
    if (ta->dataSize == 0) continue;
    ++tiles;
    EXPECT_EQ(ma.getTileRef(ta), mb.getTileRef(tb)) << "tile " << i;
    EXPECT_EQ(std::memcmp(ta->data, tb->data, ta->dataSize), 0) << "tile " << i;
  }
  // Without this, two meshes of empty slots would pass as equal.
  EXPECT_GT(tiles, 1);
  // And the same answers round the wall and out to the island.
  for (const auto& [from, to] : {std::pair{glm::vec3(-10, 0, 0), glm::vec3(10, 0, 0)},
                                 std::pair{glm::vec3(-15, 0, -15), glm::vec3(28, 0, 0)}}) {
    const dl::NavPath pa = a.FindPath(from, to), pb = b.FindPath(from, to);
    EXPECT_EQ(pa.status, pb.status);
    EXPECT_EQ(pa.corners, pb.corners);
  }
}

TEST(NavMeshCache, AKeptMeshIsTheMeshAFreshBakeGives) {
  const dl::NavGeometry level = navtest::IslandLevel();
  dl::NavMeshCache cache;
  // The baked mesh is a temporary that dies with this statement, so what Find returns later cannot
  // depend on it.
  cache.Keep(level, {}, *Bake(level));
  std::unique_ptr<dl::NavMesh> kept = cache.Find(level, {});
  ASSERT_TRUE(kept);
  ExpectSameMesh(*Bake(level), *kept);
  // A copy of a copy, after the first was used and dropped, is still the same.
  kept.reset();
  kept = cache.Find(level, {});
  ASSERT_TRUE(kept);
  ExpectSameMesh(*Bake(level), *kept);
  EXPECT_EQ(cache.hits(), 2);
}

TEST(NavMeshCache, OnlyTheSameGeometryAndSettingsFindAMesh) {
  const dl::NavGeometry level = navtest::WallLevel();
  dl::NavMeshCache cache(2);
  cache.Keep(level, {}, *Bake(level));

  dl::NavGeometry moved = level;
  // Each variant differs from the kept level in one thing: a wall moved by 0.5 m, an extra floor,
  // or the cell size.
  moved.obstacles[0].center.z += 0.5f;
  dl::NavGeometry grown = level;
  grown.AddGround({28, 0, 0}, {6, 6});
  dl::NavMeshSettings finer;
  finer.cellSize = 0.2f;
  EXPECT_FALSE(cache.Find(moved, {}));
  EXPECT_FALSE(cache.Find(grown, {}));
  EXPECT_FALSE(cache.Find(level, finer));
  EXPECT_TRUE(cache.Find(level, {}));

  // Full: the one used longest ago goes.
  cache.Keep(moved, {}, *Bake(moved));
  // This lookup also counts as a use. The cache holds level and moved, and now moved is the older,
  // so keeping grown pushes out moved although level was kept first.
  EXPECT_TRUE(cache.Find(level, {}));
  cache.Keep(grown, {}, *Bake(grown));
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_TRUE(cache.Find(level, {}));
  EXPECT_TRUE(cache.Find(grown, {}));
  EXPECT_FALSE(cache.Find(moved, {}));
}

// A level loaded again gets its mesh from the cache; a failed bake is not kept.
class NavSystemCache : public dltest::EngineTest {};

TEST_F(NavSystemCache, EachLevelIsBakedOnceAndFailuresAreNotKept) {
  auto& nav = engine.GetSystem<dl::NavigationSystem>();
  const dl::NavGeometry wall = navtest::WallLevel(), island = navtest::IslandLevel();
  ASSERT_TRUE(nav.Build(wall).ok());
  ASSERT_TRUE(nav.Build(island).ok());
  EXPECT_EQ(nav.bakedMeshes().hits(), 0);
  ASSERT_TRUE(nav.Build(wall).ok());
  EXPECT_EQ(nav.bakedMeshes().hits(), 1);
  // A fresh bake is the yardstick here, since the system's own mesh came from the cache.
  ExpectSameMesh(*Bake(wall), *nav.navMesh());
  EXPECT_EQ(nav.FindPath({-10, 0, 0}, {10, 0, 0}).status, dl::NavPathStatus::Complete);

  const dl::NavGeometry nothing;
  EXPECT_FALSE(nav.Build(nothing).ok());
  // Had the first failure been kept, this second try would raise the hit count to 2.
  EXPECT_FALSE(nav.Build(nothing).ok());
  EXPECT_EQ(nav.bakedMeshes().size(), 2u);
  EXPECT_EQ(nav.bakedMeshes().hits(), 1);
}

}  // namespace

#pragma once
// Baked meshes kept by what they were baked from, so a level that is loaded again (a restart, a
// new attempt, the next round of levels) gets a copy of its mesh instead of a new bake. A copy
// is the mesh the bake would give: same tiles, same polygon references, same answers.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"

namespace dl {

class NavMeshCache {
 public:
  // Enough for every level of a game and a few test arenas; the least recently used goes first.
  static constexpr size_t kDefaultCapacity = 16;
  explicit NavMeshCache(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  // A copy of the mesh baked from exactly this geometry and these settings; null when none is
  // kept (or memory ran out making the copy).
  std::unique_ptr<NavMesh> Find(const NavGeometry& geometry, const NavMeshSettings& settings);
  // Keeps a copy of `mesh`, baked from `geometry` and `settings`.
  void Keep(const NavGeometry& geometry, const NavMeshSettings& settings, const NavMesh& mesh);
  void Clear() { entries_.clear(); }

  size_t size() const { return entries_.size(); }
  long long hits() const { return hits_; }

 private:
  struct Entry {
    NavGeometry geometry;
    NavMeshSettings settings;
    std::unique_ptr<NavMesh> mesh;
    uint64_t lastUse = 0;
  };
  size_t capacity_;
  std::vector<Entry> entries_;
  uint64_t clock_ = 0;
  long long hits_ = 0;
};

}  // namespace dl

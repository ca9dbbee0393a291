/*
 * Keeps baked meshes under the exact geometry and settings they came from and drops the least
 * recently used one when full. Meshes are cloned on the way in and out, so cache and caller hold
 * separate objects.
 */
#include "platform/nav/NavMeshCache.h"

#include <algorithm>

namespace dl {

std::unique_ptr<NavMesh> NavMeshCache::Find(const NavGeometry& geometry, const NavMeshSettings& settings) {
  for (Entry& e : entries_) {
    // Settings are compared first, which spares most mismatches the long walk through the
    // vertices.
    if (e.settings != settings || e.geometry != geometry) continue;
    std::unique_ptr<NavMesh> copy = e.mesh->Clone();
    if (!copy) return nullptr;
    // Counts as a use only once the clone has succeeded.
    e.lastUse = ++clock_;
    ++hits_;
    return copy;
  }
  return nullptr;
}

void NavMeshCache::Keep(const NavGeometry& geometry, const NavMeshSettings& settings, const NavMesh& mesh) {
  if (capacity_ == 0) return;
  std::unique_ptr<NavMesh> copy = mesh.Clone();
  if (!copy) return;  // out of memory: the next load bakes again
  for (Entry& e : entries_)
    if (e.settings == settings && e.geometry == geometry) {
      e.mesh = std::move(copy);
      e.lastUse = ++clock_;
      return;
    }
  if (entries_.size() >= capacity_) {
    const auto oldest =
        std::min_element(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    entries_.erase(oldest);
  }
  entries_.push_back({geometry, settings, std::move(copy), ++clock_});
}

}  // namespace dl

/*
 * Keeps handles to brains without duplicates and in joining order. Handles whose brain is gone are
 * skipped when read and swept out by the next Unregister.
 */
#include "platform/fpskit/NpcRegistry.h"

#include <algorithm>

#include "platform/fpskit/NpcBrain.h"

namespace dl {

void NpcRegistry::Register(NpcBrain* brain) {
  if (!brain || Contains(brain)) return;
  brains_.emplace_back(brain);
}

// Removing a brain that is not listed does no harm, so a dying character can leave early and again
// when disabled.
void NpcRegistry::Unregister(NpcBrain* brain) {
  brains_.erase(std::remove_if(brains_.begin(), brains_.end(),
                               [brain](const Handle<NpcBrain>& h) { return !h || h.Get() == brain; }),
                brains_.end());
}

bool NpcRegistry::Contains(const NpcBrain* brain) const {
  return brain && std::any_of(brains_.begin(), brains_.end(),
                              [brain](const Handle<NpcBrain>& h) { return h.Get() == brain; });
}

// Returns a fresh list, so callers can unregister brains while looping over it.
std::vector<NpcBrain*> NpcRegistry::Brains() const {
  std::vector<NpcBrain*> out;
  for (const auto& h : brains_)
    if (NpcBrain* b = h.Get()) out.push_back(b);
  return out;
}

}  // namespace dl

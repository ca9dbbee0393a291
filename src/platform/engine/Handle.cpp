/*
 * Hands out table slots to tracked objects, reusing the most recently freed first. Release bumps
 * the generation, so handles to the previous occupant no longer resolve.
 */
#include "platform/engine/Handle.h"

namespace dl {

std::vector<uint32_t>& HandleRegistry::FreeList() {
  static std::vector<uint32_t> free;
  return free;
}

uint32_t HandleRegistry::Acquire(Trackable* p) {
  auto& slots = Slots();
  auto& free = FreeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].ptr = p;
  return index;
}

void HandleRegistry::Release(uint32_t index) {
  Slot& s = Slots()[index];
  s.ptr = nullptr;
  // Skip 0 on wrap-around: generation 0 is reserved for the empty handle.
  if (++s.gen == 0) s.gen = 1;
  FreeList().push_back(index);
}

size_t HandleRegistry::LiveCount() {
  // Freed slots stay in the table: 5 slots with 2 free give 3.
  return Slots().size() - FreeList().size();
}

}  // namespace dl

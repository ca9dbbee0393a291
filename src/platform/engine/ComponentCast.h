#pragma once
// dynamic_cast<T*> for components, remembered per concrete class. Look-ups by component type
// (GetComponent, the UI's walks) run every frame over many objects, and a dynamic_cast that
// misses walks the class tree comparing type names as strings; the answer for a given concrete
// class never changes, so it is worked out once and kept as the offset to add to the pointer.
//
//   if (auto* g = dl::ComponentCast<Graphic>(comp.get())) ...
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/Component.h"

namespace dl {
namespace component_cast {

// One small table per target type, indexed by a hash of the concrete class's type_info. A slot
// holds the last class that landed there; a collision only costs a fresh dynamic_cast. Not
// guarded: components live on the engine's thread, as do the handles that reach them.
struct Slot {
  const std::type_info* type = nullptr;
  std::ptrdiff_t offset = 0;  // kNone: the class is not a T
};
inline constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
inline constexpr size_t kSlots = 64;

inline size_t SlotOf(const std::type_info* type) {
  const auto bits = reinterpret_cast<std::uintptr_t>(type);
  return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 58) & (kSlots - 1);
}

template <class T>
Slot (&Table())[kSlots] {
  static Slot table[kSlots];
  return table;
}

}  // namespace component_cast

template <class T>
T* ComponentCast(Component* c) {
  using Plain = std::remove_cv_t<T>;
  if (!c) return nullptr;
  const std::type_info* type = &typeid(*c);
  component_cast::Slot& slot = component_cast::Table<Plain>()[component_cast::SlotOf(type)];
  if (slot.type != type) {
    Plain* t = dynamic_cast<Plain*>(c);
    slot.type = type;
    slot.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : component_cast::kNone;
    return t;
  }
  if (slot.offset == component_cast::kNone) return nullptr;
  return reinterpret_cast<Plain*>(reinterpret_cast<char*>(c) + slot.offset);
}

template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<std::remove_cv_t<T>>(const_cast<Component*>(c));
}

}  // namespace dl

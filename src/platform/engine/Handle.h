#pragma once
// Weak references to engine objects. A handle reads as empty once its target is destroyed,
// so code can hold one across frames without dangling. Raw pointers are for the current call only.
#include <cstdint>
#include <vector>

#include "platform/engine/Assert.h"

namespace dl {

class Trackable;

// Slot table shared by every tracked object. A slot's generation changes when its object dies,
// which invalidates all handles that remember the old generation.
class HandleRegistry {
 public:
  struct Slot {
    Trackable* ptr = nullptr;
    uint32_t gen = 1;
  };
  static uint32_t Acquire(Trackable* p);
  static void Release(uint32_t index);
  static Trackable* Resolve(uint32_t index, uint32_t gen) {
    auto& s = Slots();
    if (index >= s.size()) return nullptr;
    const Slot& slot = s[index];
    return slot.gen == gen ? slot.ptr : nullptr;
  }
  static uint32_t Generation(uint32_t index) { return Slots()[index].gen; }
  static size_t LiveCount();

 private:
  // In the header: every handle read goes through it.
  static std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
  }
  static std::vector<uint32_t>& FreeList();
};

class Trackable {
 public:
  Trackable() : slot_(HandleRegistry::Acquire(this)), gen_(HandleRegistry::Generation(slot_)) {}
  virtual ~Trackable() { HandleRegistry::Release(slot_); }
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }

 private:
  uint32_t slot_;
  uint32_t gen_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) {  // NOLINT(google-explicit-constructor): handles stand in for pointers
    if (p) {
      const Trackable* t = p;
      index_ = t->slot();
      gen_ = t->generation();
    }
  }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

  T* Get() const { return gen_ ? static_cast<T*>(HandleRegistry::Resolve(index_, gen_)) : nullptr; }
  T* operator->() const {
    T* p = Get();
    DL_ASSERT(p, "dereferenced an empty handle");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { index_ = gen_ = 0; }

 private:
  uint32_t index_ = 0;
  uint32_t gen_ = 0;  // 0 never matches a live slot: the empty handle
};

}  // namespace dl

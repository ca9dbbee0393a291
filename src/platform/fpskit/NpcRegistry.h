#pragma once
// Every NPC brain that is switched on in the scene, so enemies can look for each other and the
// game can count who is still fighting. Brains join when enabled and leave when disabled or
// destroyed; Unregister takes one out early (a character that starts to die).
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/System.h"

namespace dl {

class NpcBrain;

class NpcRegistry : public System {
 public:
  void Register(NpcBrain* brain);
  void Unregister(NpcBrain* brain);
  bool Contains(const NpcBrain* brain) const;
  // The registered brains still alive, in the order they joined.
  std::vector<NpcBrain*> Brains() const;
  size_t count() const { return Brains().size(); }

 private:
  std::vector<Handle<NpcBrain>> brains_;
};

}  // namespace dl

#pragma once
// Brings NPCs into the level from a template at its own position and keeps track of the ones it
// made that are still fighting: at most maxAlive at a time, one every spawnInterval seconds of
// game time while autoSpawn is on. A dying NPC unregisters from its spawner, which frees its
// place.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"

namespace dl {

class NpcBrain;

class NpcSpawner : public Component {
 public:
  NpcSpawner() { Think(ThinkUpdate); }

  Prefab npcPrefab;
  int maxAlive = 3;
  float spawnInterval = 5.0f;
  bool autoSpawn = false;

  // One NPC now, if there is room; its brain is marked spawned and points back here.
  NpcBrain* Spawn();
  void UnregisterSpawn(NpcBrain* brain);
  int aliveCount() const;

  void Update() override;

 private:
  std::vector<Handle<NpcBrain>> spawned_;
  double nextSpawn_ = 0.0;
};

}  // namespace dl

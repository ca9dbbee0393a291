/*
 * Makes NPCs from the template and counts them through handles, which both the timer in Update and
 * direct calls to Spawn are held to. A place frees up when a brain unregisters or its handle goes
 * empty.
 */
#include "platform/fpskit/NpcSpawner.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/NpcBrain.h"

namespace dl {

int NpcSpawner::aliveCount() const {
  return static_cast<int>(std::count_if(spawned_.begin(), spawned_.end(),
                                        [](const Handle<NpcBrain>& h) { return static_cast<bool>(h); }));
}

NpcBrain* NpcSpawner::Spawn() {
  // Null means no template or no free place, so callers must check the result.
  if (!npcPrefab || aliveCount() >= maxAlive) return nullptr;
  GameObject* npc = engine().Instantiate(npcPrefab, transform().position(), transform().rotation());
  NpcBrain* brain = npc ? npc->GetComponentInChildren<NpcBrain>(true) : nullptr;
  if (!brain) {
    Log::Write("NPC spawner: the template has no NPC brain");
    return nullptr;
  }
  brain->spawned = true;
  brain->spawner = this;
  spawned_.emplace_back(brain);
  return brain;
}

void NpcSpawner::UnregisterSpawn(NpcBrain* brain) {
  spawned_.erase(std::remove_if(spawned_.begin(), spawned_.end(),
                                [brain](const Handle<NpcBrain>& h) { return !h || h.Get() == brain; }),
                 spawned_.end());
}

void NpcSpawner::Update() {
  if (!autoSpawn || time().time < nextSpawn_) return;
  // The timer moves on before the attempt, so a try made while full is not repeated until another
  // spawnInterval has passed.
  nextSpawn_ = time().time + spawnInterval;
  Spawn();
}

}  // namespace dl

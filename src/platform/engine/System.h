#pragma once
// Engine-wide services that run once per frame (tweens, input, simulated SDKs, physics).
// A system is created on first use through Engine::GetSystem<T>() and lives as long as the engine.
#include <string>

namespace dl {

class Engine;
class GameObject;

class System {
 public:
  virtual ~System() = default;
  // After the clocks advance, before any Start or Update (input, SDK callbacks).
  virtual void PreUpdate(Engine&) {}
  // After component Update and the scheduler (tweens).
  virtual void Update(Engine&) {}
  // After component LateUpdate.
  virtual void LateUpdate(Engine&) {}
  // An object is about to be freed at the switch point.
  virtual void OnObjectDestroyed(GameObject&) {}
  // A scene finished building.
  virtual void OnSceneLoaded(Engine&, const std::string& /*name*/) {}
};

}  // namespace dl

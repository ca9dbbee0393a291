#pragma once
// Behaviour attached to a scene object. The engine calls the hooks in this order:
//   Awake (created) -> OnEnable -> Start (once, before its first frame) -> Update / LateUpdate
//   (every frame, only for components that opted in) -> OnDisable -> OnDestroy.
// A component opts into per-frame work with Think(); disabled components and inactive objects
// are not visited at all.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Time.h"

namespace dl {

class Engine;
class GameObject;
class Transform;

enum ThinkFlags : uint8_t { ThinkNone = 0, ThinkUpdate = 1, ThinkLateUpdate = 2 };

class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  Engine& engine() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Delayed calls by name, in game time. They keep running while the component is disabled
  // and end when it is destroyed.
  void Invoke(std::string name, double delay, std::function<void()> fn);
  void InvokeRepeating(std::string name, double delay, double rate, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Sequences stop when the component is destroyed or its object is deactivated.
  uint64_t StartCoroutine(Task task);
  void StopCoroutine(uint64_t id);
  void StopAllCoroutines();

  // Lifecycle hooks, public so the engine and tests can name them; game code never calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  // Opt into per-frame calls. Call from the constructor or later; takes effect at once.
  void Think(uint8_t flags);

 private:
  friend class Engine;
  friend class GameObject;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool pendingStart_ = false;
  bool destroying_ = false;
  uint8_t think_ = ThinkNone;
  int32_t updateIndex_ = -1;
  int32_t lateIndex_ = -1;
  uint64_t order_ = 0;  // creation order: stable dispatch order
};

}  // namespace dl

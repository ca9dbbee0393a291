#pragma once
// The scene and object system: owns every object, runs the frame, loads scenes by name.
//
// A frame: clocks advance -> systems PreUpdate -> pending Start calls -> Update -> scheduler
// (delayed calls, sequences) -> systems Update -> LateUpdate -> systems LateUpdate -> switch
// point. Destroys, scene loads and quit take effect only at the switch point, so the code that
// asked for them runs to its end first and iteration never sees a freed object.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/System.h"
#include "platform/engine/Time.h"

namespace dl {

using SceneBuilder = std::function<void(Engine&)>;
// A template: builds an object tree and returns its root. Instantiate copies it into the scene.
using Prefab = std::function<GameObject*(Engine&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running (the last one constructed and still alive).
  static Engine* Current();

  // --- Objects -------------------------------------------------------------------------------
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position,
                          const glm::quat& rotation = glm::quat(1, 0, 0, 0), GameObject* parent = nullptr);
  // Takes effect at the switch point (after `delay` seconds of game time if given).
  void Destroy(GameObject* obj, double delay = 0.0);
  void Destroy(Component* c);

  // Active objects only, like the UI and game code expect.
  GameObject* Find(std::string_view name) const;
  // Every object of that name, inactive and doomed ones included, in the order of objects().
  // Kept from one call to the next until an object is created, destroyed or renamed, so a name
  // asked for every frame is not searched for among all objects each time. Use it at once: the
  // next change of the object list may change it.
  const std::vector<GameObject*>& ObjectsNamed(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (o->destroyPending_ || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  size_t ObjectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // While a batch is open, new components wait with Awake/OnEnable until it closes, so a
  // builder can fill in their fields first (scene building and Instantiate use this).
  void BeginBatch();
  void EndBatch();

  // --- Scenes --------------------------------------------------------------------------------
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Single-scene load: replaces every non-persistent object at the next switch point.
  void LoadScene(std::string name);
  // Builds the first scene without running a frame (nothing in it has started yet), so that a
  // window can show it before the first frame's starts run: they may block. The first Tick
  // does this itself otherwise.
  void BuildFirstScene();
  const std::string& activeScene() const { return activeScene_; }
  const std::string& pendingScene() const { return pendingScene_; }
  // Called after each scene load with its name (trace output, tests).
  void SetSceneListener(std::function<void(const std::string&)> fn) { sceneListener_ = std::move(fn); }

  // --- Time and frames -----------------------------------------------------------------------
  const Time& time() const { return time_; }
  float timeScale() const { return time_.timeScale; }
  void SetTimeScale(float s) {
    time_.timeScale = s < 0.0f ? 0.0f : s;
    ++timeScaleWrites_;
  }
  // Counts SetTimeScale calls, so a caller that stopped the clock can tell on its return
  // whether someone else set the scale meanwhile (even to the same value).
  unsigned long long timeScaleWrites() const { return timeScaleWrites_; }
  // While `held` answers true the game clock stands still (no deltaTime, no game time), whatever
  // the time scale says, and the time scale the game sets meanwhile is kept for when it runs
  // again; the real clock runs on. Asked once a frame, before the clocks advance. For something
  // that covers the game and must not let it run behind it (a full-screen ad). One hold; a later
  // call replaces it, an empty one removes it.
  void SetGameClockHold(std::function<bool()> held) { clockHold_ = std::move(held); }
  bool gameClockHeld() const { return clockHeld_; }
  void Tick(float realDt);

  // A session recorder or replay stands at the edges of every frame: `before` sees the frame's
  // real time step before anything runs and returns the one to use (a replay's recorded step);
  // `after` runs once the frame is done. Empty hooks are skipped.
  struct FrameHooks {
    std::function<float(float realDt)> before;
    std::function<void()> after;
  };
  void SetFrameHooks(FrameHooks hooks) { frameHooks_ = std::move(hooks); }
  const FrameHooks& frameHooks() const { return frameHooks_; }

  // Ends the run at the next switch point: every component gets OnApplicationQuit first.
  void Quit();
  bool running() const { return !quitDone_; }
  // Quit() was called and the quit path has not yet run.
  bool quitRequested() const { return quitRequested_ && !quitDone_; }

  Scheduler& scheduler() { return scheduler_; }

  template <class T>
  T& GetSystem() {
    if (T* found = FindSystem<T>()) return *found;
    systems_.push_back(std::make_unique<T>());
    const size_t slot = SystemSlot<T>();
    if (systemSlots_.size() <= slot) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = systems_.back().get();
    return static_cast<T&>(*systems_.back());
  }
  template <class T>
  T* FindSystem() {
    const size_t slot = SystemSlot<T>();
    return slot < systemSlots_.size() ? static_cast<T*>(systemSlots_[slot]) : nullptr;
  }

  // Physics reports a collider entering a trigger: every enabled component of the trigger's
  // object hears of it (an inactive object hears nothing).
  void SendTriggerEnter(GameObject& trigger, GameObject& other);

  // --- Used by GameObject and Component ----------------------------------------------------
  void OnComponentAdded(Component* c);
  void OnActiveChanged(GameObject* obj, bool nowActive);
  void OnEnabledChanged(Component* c);
  void OnThinkChanged(Component* c);
  void MarkPersistent(GameObject* obj);
  void OnObjectRenamed(std::string_view from, std::string_view to) {
    ForgetName(from);
    ForgetName(to);
  }
  size_t updatingCount() const { return updaters_.size() - updateHoles_; }

 private:
  void Activate(Component* c);
  void Deactivate(Component* c);
  void Register(Component* c);
  void Unregister(Component* c);
  void RunPendingStarts();
  void Dispatch(std::vector<Component*>& list, size_t& holes, bool late);
  void SwitchPoint();
  void FlushDestroys();
  void DestroyNow(GameObject* obj);
  void DestroyComponentNow(Component* c);
  void DoLoadScene(const std::string& name);
  // Look-ups by a name are answered again after an object of that name comes, goes or moves in
  // the object list (a fresh answer keeps the list's order, which Find's first match follows).
  void ForgetName(std::string_view name) {
    if (namedIndex_.empty()) return;
    if (auto it = namedIndex_.find(name); it != namedIndex_.end()) namedIndex_.erase(it);
  }

  Time time_;
  unsigned long long timeScaleWrites_ = 0;
  std::function<bool()> clockHold_;
  bool clockHeld_ = false;
  Scheduler scheduler_{&time_};
  std::vector<std::unique_ptr<GameObject>> objects_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // ObjectsNamed's answers, each kept until an object of its name changes (ForgetName).
  mutable std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> namedIndex_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  size_t updateHoles_ = 0;
  size_t lateHoles_ = 0;
  std::vector<Handle<Component>> pendingStarts_;
  std::vector<Handle<Component>> batchAdded_;
  int batchDepth_ = 0;
  uint64_t nextOrder_ = 1;

  struct TimedDestroy {
    Handle<GameObject> obj;
    double due;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Handle<GameObject>> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::function<void(const std::string&)> sceneListener_;

  bool quitRequested_ = false;
  FrameHooks frameHooks_;
  bool quitDone_ = false;
  bool shuttingDown_ = false;

  // Systems are asked for many times a frame: each type gets a place in systemSlots_ the first
  // time any engine asks for it, so finding one is an index, not a look-up by type name.
  static size_t NextSystemSlot();
  template <class T>
  static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  std::vector<std::unique_ptr<System>> systems_;  // in the order they were made
  std::vector<System*> systemSlots_;              // by SystemSlot<T>(); null: not made here
};

}  // namespace dl

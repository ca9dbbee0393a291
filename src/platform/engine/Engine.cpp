/*
 * Drives objects and components through their lives. New components pass through Activate, at once
 * or when the batch closes, then wait in pendingStarts_ until a frame runs their Start and puts
 * them in the update lists. Tick runs the frame's phases in a fixed order and ends in SwitchPoint,
 * where queued destroys, a scene load and quit are carried out. Hooks can re-enter much of this
 * code, so lifecycle flags are set before the hooks they guard, the queues of starts and destroys
 * are emptied before they are worked through, and lists that may grow are walked by index.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/Log.h"

namespace dl {
namespace {
Engine* g_current = nullptr;

// Post-order position: descendants before their ancestors, earlier siblings before later ones.
// That is the order Start runs in: children first, and creation order between separate trees.
std::vector<uint64_t> TreePath(const GameObject* o, uint64_t rootSeq) {
  // The root's seq_ followed by the child index at each level down. The third child of a root with
  // seq_ 7 gives {7, 2}, and that child's first child gives {7, 2, 0}.
  std::vector<uint64_t> path;
  for (const GameObject* n = o; n->parent(); n = n->parent()) {
    const auto& sib = n->parent()->children();
    path.push_back(static_cast<uint64_t>(std::find(sib.begin(), sib.end(), n) - sib.begin()));
  }
  path.push_back(rootSeq);
  std::reverse(path.begin(), path.end());
  return path;
}
// An object destroyed before its first frame (a copy refusing to be a second instance) never starts.
bool DoomedTree(const GameObject* o) {
  for (; o; o = o->parent())
    if (o->destroyPending()) return true;
  return false;
}
}  // namespace

Engine::Engine() {
  g_current = this;
}

Engine::~Engine() {
  shuttingDown_ = true;
  // An OnDestroy may create new objects, so sweep again, up to 16 times. Roots are held by handle
  // because DestroyNow reorders objects_, and a root that a hook moved under another is already
  // gone when its turn comes.
  for (int pass = 0; pass < 16 && !objects_.empty(); ++pass) {
    std::vector<Handle<GameObject>> roots;
    for (const auto& o : objects_)
      if (!o->parent_) roots.emplace_back(o.get());
    for (auto& h : roots)
      if (GameObject* o = h.Get()) DestroyNow(o);
  }
  // Objects went first because their teardown still calls on the scheduler and the systems.
  scheduler_.Clear();
  systems_.clear();
  systemSlots_.clear();
  if (g_current == this) g_current = nullptr;
}

size_t Engine::NextSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

Engine* Engine::Current() {
  return g_current;
}

// --- Objects -------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = obj.get();
  raw->index_ = static_cast<int32_t>(objects_.size());
  raw->seq_ = nextOrder_++;
  objects_.push_back(std::move(obj));
  ForgetName(raw->name_);
  if (parent) raw->SetParent(parent);
  return raw;
}

GameObject* Engine::Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                                GameObject* parent) {
  // The batch holds back Awake until parent, position and rotation are set. Inside an outer batch,
  // such as a scene build, it waits for that one to close.
  BeginBatch();
  GameObject* root = prefab(*this);
  DL_ASSERT(root, "a prefab must return its root object");
  if (parent) root->SetParent(parent);
  root->transform().localPosition = position;
  root->transform().localRotation = rotation;
  EndBatch();
  return root;
}

void Engine::Destroy(GameObject* obj, double delay) {
  if (!obj) return;
  if (delay > 0.0) {
    timedDestroys_.push_back({Handle<GameObject>(obj), time_.time + delay});
    return;
  }
  // A flagged object is already queued; the flag also hides it from Find and keeps its Start from
  // running while it waits for the switch point.
  if (obj->destroyPending_) return;
  obj->destroyPending_ = true;
  destroyQueue_.emplace_back(obj);
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  componentDestroyQueue_.emplace_back(c);
}

GameObject* Engine::Find(std::string_view name) const {
  for (GameObject* o : ObjectsNamed(name))
    if (!o->destroyPending_ && o->activeInHierarchy()) return o;
  return nullptr;
}

const std::vector<GameObject*>& Engine::ObjectsNamed(std::string_view name) const {
  auto it = namedIndex_.find(name);
  if (it != namedIndex_.end()) return it->second;
  std::vector<GameObject*> named;
  for (const auto& o : objects_)
    if (o->name_ == name) named.push_back(o.get());
  // An empty answer is kept too; creating an object of that name, or renaming one to it, drops the
  // entry.
  return namedIndex_.emplace(std::string(name), std::move(named)).first->second;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (!o->destroyPending_ && o->tag == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyPending_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

void Engine::BeginBatch() {
  ++batchDepth_;
}

void Engine::EndBatch() {
  DL_ASSERT(batchDepth_ > 0, "EndBatch without BeginBatch");
  if (--batchDepth_ > 0) return;
  // Awake and OnEnable run per component in creation order, now that the builder has filled
  // in every field.
  std::vector<Handle<Component>> added = std::move(batchAdded_);
  // Hooks below may open a batch of their own and refill batchAdded_, so the loop keeps to its own
  // list.
  batchAdded_.clear();
  for (auto& h : added) {
    Component* c = h.Get();
    if (c && !c->destroying_ && c->owner_->activeInHierarchy()) Activate(c);
  }
}

// --- Lifecycle -----------------------------------------------------------------------------

void Engine::OnComponentAdded(Component* c) {
  c->order_ = nextOrder_++;
  if (batchDepth_ > 0) {
    batchAdded_.emplace_back(c);
    return;
  }
  if (c->owner_->activeInHierarchy()) Activate(c);
}

// Brings a component as far as its state allows, and may be called again at each change of
// activity: the flags make Awake run once and pair OnEnable with OnDisable.
void Engine::Activate(Component* c) {
  if (c->destroying_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have switched its object off. awoken_ stays set, so the next activation goes
    // straight to OnEnable.
    if (c->destroying_ || !c->owner_->activeInHierarchy()) return;
  }
  if (!c->enabled_ || c->enabledCalled_) return;
  // Set before the hook so that a SetEnabled(false) inside OnEnable finds it and runs the matching
  // OnDisable.
  c->enabledCalled_ = true;
  c->OnEnable();
  if (!c->enabledCalled_) return;  // disabled itself in OnEnable
  if (!c->started_) {
    if (!c->pendingStart_) {
      c->pendingStart_ = true;
      pendingStarts_.emplace_back(c);
    }
  } else {
    Register(c);
  }
}

void Engine::Deactivate(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  Unregister(c);
  c->OnDisable();
}

void Engine::OnActiveChanged(GameObject* root, bool nowActive) {
  // Walk the subtree whose effective activity flips; a child that is inactive by itself keeps
  // its state and shields its own subtree.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o != root && !o->activeSelf_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (batchDepth_ > 0 && !c->awoken_) continue;  // the batch wakes it
      if (nowActive) {
        Activate(c);
      } else {
        Deactivate(c);
        scheduler_.StopCoroutines(c);  // an inactive object's sequences end, as with destruction
      }
    }
    // Pushed in reverse so that the first child is popped, and so visited, first.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

void Engine::OnEnabledChanged(Component* c) {
  if (c->destroying_ || !c->awoken_ || !c->owner_->activeInHierarchy()) return;
  if (c->enabled_)
    Activate(c);
  else
    Deactivate(c);
}

void Engine::OnThinkChanged(Component* c) {
  // Before Start the flags are simply stored; Register reads them afterwards. A component already
  // running goes to the end of its lists.
  if (!c->started_ || !c->enabledCalled_) return;
  Unregister(c);
  Register(c);
}

void Engine::Register(Component* c) {
  if ((c->think_ & ThinkUpdate) && c->updateIndex_ < 0) {
    c->updateIndex_ = static_cast<int32_t>(updaters_.size());
    updaters_.push_back(c);
  }
  if ((c->think_ & ThinkLateUpdate) && c->lateIndex_ < 0) {
    c->lateIndex_ = static_cast<int32_t>(lateUpdaters_.size());
    lateUpdaters_.push_back(c);
  }
}

void Engine::Unregister(Component* c) {
  // Leave a hole rather than shifting: the list may be under iteration right now.
  if (c->updateIndex_ >= 0) {
    updaters_[c->updateIndex_] = nullptr;
    c->updateIndex_ = -1;
    ++updateHoles_;
  }
  if (c->lateIndex_ >= 0) {
    lateUpdaters_[c->lateIndex_] = nullptr;
    c->lateIndex_ = -1;
    ++lateHoles_;
  }
}

void Engine::MarkPersistent(GameObject* obj) {
  while (obj->parent_) obj = obj->parent_;
  // The flag belongs on the root because DoLoadScene looks at roots alone when it clears the
  // scene.
  obj->persistent_ = true;
}

void Engine::RunPendingStarts() {
  // Starts may create objects whose own Start must still come before their first frame.
  for (int pass = 0; pass < 16 && !pendingStarts_.empty(); ++pass) {
    struct Entry {
      Component* c;
      std::vector<uint64_t> path;
    };
    std::vector<Entry> batch;
    for (auto& h : pendingStarts_) {
      if (Component* c = h.Get()) {
        const GameObject* root = c->owner_;
        while (root->parent_) root = root->parent_;
        batch.push_back({c, TreePath(c->owner_, root->seq_)});
      }
    }
    // Cleared before the Starts run, so what they create queues up for the next pass; anything
    // left after 16 passes waits for the next frame.
    pendingStarts_.clear();
    // Paths {7, 2, 0}, {7, 2} and {7, 3} start in that order: a shared prefix puts the deeper
    // object first, otherwise the smaller index wins. Components of one object tie on the path and
    // go by order_.
    std::stable_sort(batch.begin(), batch.end(), [](const Entry& a, const Entry& b) {
      const size_t n = std::min(a.path.size(), b.path.size());
      for (size_t i = 0; i < n; ++i)
        if (a.path[i] != b.path[i]) return a.path[i] < b.path[i];
      if (a.path.size() != b.path.size()) return a.path.size() > b.path.size();  // descendant first
      return a.c->order_ < b.c->order_;
    });
    // Nothing is freed before the switch point, so these pointers stay valid for the pass.
    for (Entry& e : batch) {
      Component* c = e.c;
      c->pendingStart_ = false;
      // A component disabled meanwhile is dropped here with pendingStart_ cleared, so enabling it
      // again queues it anew.
      if (c->started_ || c->destroying_ || !c->enabledCalled_ || DoomedTree(c->owner_)) continue;
      c->started_ = true;
      c->Start();
      if (c->enabledCalled_) Register(c);
    }
  }
}

void Engine::Dispatch(std::vector<Component*>& list, size_t& holes, bool late) {
  // Components registered during the loop wait for the next frame; index, since the list may grow.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (Component* c = list[i]) {
      if (late)
        c->LateUpdate();
      else
        c->Update();
    }
  }
  // Holes are closed once the loop is over, and the stored indexes move along: {A, null, C}
  // becomes {A, C} with C at 1. Unregister relies on those indexes.
  if (holes == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < list.size(); ++r) {
    if (Component* c = list[r]) {
      list[w] = c;
      (late ? c->lateIndex_ : c->updateIndex_) = static_cast<int32_t>(w);
      ++w;
    }
  }
  list.resize(w);
  holes = 0;
}

void Engine::SendTriggerEnter(GameObject& trigger, GameObject& other) {
  if (!trigger.activeInHierarchy() || trigger.destroyPending_) return;
  // Index: a handler may add components to its own object.
  for (size_t i = 0; i < trigger.components_.size(); ++i) {
    Component* c = trigger.components_[i].get();
    if (c->enabledCalled_ && !c->destroying_) c->OnTriggerEnter(other);
  }
}

// --- Destruction ---------------------------------------------------------------------------

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroying_) return;
  // Set first, so the hooks below can't activate this component again or start a sequence on it.
  c->destroying_ = true;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    Unregister(c);
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  // After the hooks, so calls that OnDisable or OnDestroy scheduled are dropped as well.
  scheduler_.StopCoroutines(c);
  scheduler_.CancelInvokes(c);
}

// Frees an object with its whole subtree. Both child loops end because a destroyed child takes
// itself out of children_.
void Engine::DestroyNow(GameObject* obj) {
  // Children go first, so no child outlives the parent that owns its place in the tree.
  while (!obj->children_.empty()) DestroyNow(obj->children_.back());
  for (size_t i = 0; i < obj->components_.size(); ++i) DestroyComponentNow(obj->components_[i].get());
  // An OnDestroy may have parented something new here: free it with us.
  while (!obj->children_.empty()) DestroyNow(obj->children_.back());
  for (auto& s : systems_) s->OnObjectDestroyed(*obj);
  if (obj->parent_) {
    auto& sib = obj->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
    obj->parent_ = nullptr;
  }
  const int32_t idx = obj->index_;
  DL_ASSERT(idx >= 0 && objects_[idx].get() == obj, "object list out of step");
  std::unique_ptr<GameObject> doomed = std::move(objects_[idx]);
  ForgetName(doomed->name_);
  // The last object fills the gap, so removal costs no shifting but changes the order: destroying
  // B in {A, B, C, D} leaves {A, D, C}.
  if (idx != static_cast<int32_t>(objects_.size()) - 1) {
    objects_[idx] = std::move(objects_.back());
    objects_[idx]->index_ = idx;
    ForgetName(objects_[idx]->name_);  // it moved ahead of others of its name
  }
  objects_.pop_back();
  doomed.reset();
}

void Engine::FlushDestroys() {
  // The slack of 1e-6 keeps rounding in the summed clock from costing a frame: with due 2.0, a
  // time of 1.9999995 counts.
  for (auto& td : timedDestroys_)
    if (td.obj && time_.time + 1e-6 >= td.due) {
      Destroy(td.obj.Get());
      td.obj.Reset();
    }
  std::erase_if(timedDestroys_, [](const TimedDestroy& td) { return !td.obj; });

  // Hooks may queue further destroys, hence the passes; what is left after 64 stays queued for the
  // next switch point.
  for (int pass = 0; pass < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++pass) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& h : comps) {
      Component* c = h.Get();
      if (!c) continue;
      DestroyComponentNow(c);
      auto& list = c->owner_->components_;
      // This frees the component, so c must not be used after it.
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& h : objs)
      if (GameObject* o = h.Get()) DestroyNow(o);
  }
}

// --- Scenes --------------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  return scenes_.find(name) != scenes_.end();
}

void Engine::LoadScene(std::string name) {
  pendingScene_ = std::move(name);
}

void Engine::DoLoadScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    Log::Write("Scene '" + name + "' couldn't be loaded: it is not in the build");
    return;
  }
  for (const auto& o : objects_)
    if (!o->parent_ && !o->persistent_) Destroy(o.get());
  FlushDestroys();
  activeScene_ = name;
  BeginBatch();
  it->second(*this);
  // The new scene's Awake and OnEnable run here, before the systems and the listener hear of the
  // load.
  EndBatch();
  for (auto& s : systems_) s->OnSceneLoaded(*this, name);
  if (sceneListener_) sceneListener_(name);
}

// --- Frame ---------------------------------------------------------------------------------

void Engine::BuildFirstScene() {
  if (!activeScene_.empty() || pendingScene_.empty()) return;
  // Taken out first, so that a LoadScene from the new scene's hooks is kept for a later switch
  // point.
  std::string first = std::exchange(pendingScene_, {});
  DoLoadScene(first);
}

void Engine::Tick(float realDt) {
  if (quitDone_) return;
  BuildFirstScene();  // boot: the first scene is in place before the first frame
  if (frameHooks_.before) realDt = frameHooks_.before(realDt);
  time_.unscaledDeltaTime = realDt;
  clockHeld_ = clockHold_ && clockHold_();
  // With realDt 0.02 and a scale of 0.5, game time gains 0.01 and real time 0.02; while held, game
  // time gains nothing.
  time_.deltaTime = clockHeld_ ? 0.0f : realDt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.realtime += realDt;
  ++time_.frameCount;

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PreUpdate(*this);
  RunPendingStarts();
  Dispatch(updaters_, updateHoles_, false);
  scheduler_.Advance();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Update(*this);
  Dispatch(lateUpdaters_, lateHoles_, true);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate(*this);
  SwitchPoint();
  if (frameHooks_.after) frameHooks_.after();
}

void Engine::Quit() {
  quitRequested_ = true;
}

void Engine::SwitchPoint() {
  FlushDestroys();
  if (!pendingScene_.empty()) {
    std::string next = std::exchange(pendingScene_, {});
    DoLoadScene(next);
  }
  if (quitRequested_ && !quitDone_) {
    // Runs after a pending load, so the new scene's components are told too. quitDone_ follows the
    // loop, so quitRequested() still answers true inside the hooks.
    for (size_t i = 0; i < objects_.size(); ++i) {
      GameObject* o = objects_[i].get();
      for (size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k].get();
        if (c->awoken_ && !c->destroying_) c->OnApplicationQuit();
      }
    }
    quitDone_ = true;
  }
}

}  // namespace dl

#pragma once
// A node of the scene: a name, tag and layer, an active flag, a transform in a hierarchy,
// and the components that give it behaviour. The engine owns every object; code refers to
// objects it keeps by Handle<GameObject>.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentCast.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"

namespace dl {

class Engine;

class GameObject : public Trackable {
 public:
  GameObject(Engine* engine, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n);
  std::string tag = "Untagged";
  int layer = 0;

  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  GameObject* parent() const { return parent_; }
  // Keeps the local transform unless keepWorld is set.
  void SetParent(GameObject* parent, bool keepWorld = false);
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* FindChild(std::string_view name) const;  // direct children, then deeper

  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Survive scene loads: the object's root moves to the persistent set.
  void DontDestroyOnLoad();
  bool persistent() const;
  bool destroyPending() const { return destroyPending_; }
  // Its place in Engine::objects(); changes as other objects go.
  int32_t listIndex() const { return index_; }
  // Its number in the engine's order of creation: never reused, so a key that outlives the object.
  uint64_t serial() const { return seq_; }

 private:
  friend class Engine;
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;

  Engine* engine_;
  std::string name_;
  Transform transform_;
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool destroyPending_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int32_t index_ = -1;  // position in the engine's object list
  uint64_t seq_ = 0;    // creation order
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  Attach(std::move(c));
  return raw;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_)
    if (auto* t = ComponentCast<T>(c.get())) {
      out.push_back(t);
      if (first) return;
    }
  for (GameObject* ch : children_) {
    if (first && !out.empty()) return;
    ch->CollectInChildren(out, includeInactive, first);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

}  // namespace dl

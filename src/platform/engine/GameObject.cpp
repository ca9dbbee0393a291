/*
 * Maintains the links of the scene tree from both ends and reports changes of name, components and
 * effective activity to the engine. Activity is not cached: it is worked out by walking up to the
 * root, so switching one ancestor affects its whole subtree at once. SetActive and SetParent
 * therefore notify only when this object's effective state really flips.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"

namespace dl {

GameObject::GameObject(Engine* engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string n) {
  std::string old = std::exchange(name_, std::move(n));
  if (engine_) engine_->OnObjectRenamed(old, name_);  // its answers to look-ups by name change
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Under an inactive ancestor the flag is stored silently, since the effective state stays false
  // either way.
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = on;
  if (parentActive) engine_->OnActiveChanged(this, on);
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  DL_ASSERT(parent != this, "an object cannot be its own parent");
  for (GameObject* p = parent; p; p = p->parent_) DL_ASSERT(p != this, "reparenting would make a cycle");
  if (parent_ == parent) return;
  // Pose and activity must be read while the old parent is still linked; after the switch they
  // would reflect the new one.
  const glm::vec3 worldPos = transform_.position();
  const glm::quat worldRot = transform_.rotation();
  const bool wasActive = activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
  }
  const bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) engine_->OnActiveChanged(this, nowActive);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return c;
  for (GameObject* c : children_)
    if (GameObject* d = c->FindChild(name)) return d;
  return nullptr;
}

void GameObject::DontDestroyOnLoad() {
  engine_->MarkPersistent(this);
}

bool GameObject::persistent() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->persistent_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  // Moving the unique_ptr leaves the component where it is, so raw stays valid for the engine
  // call.
  Component* raw = c.get();
  components_.push_back(std::move(c));
  engine_->OnComponentAdded(raw);
}

}  // namespace dl

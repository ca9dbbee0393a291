/*
 * Hands a component's requests to the engine and its scheduler, with the component as the key for
 * its delayed calls and sequences. A changed flag is stored before it is reported, because the
 * engine reads it back. Apart from Think, these calls need an owner that is already set.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace dl {

Component::~Component() = default;

Transform& Component::transform() const {
  return owner_->transform();
}
Engine& Component::engine() const {
  return owner_->engine();
}
const Time& Component::time() const {
  return owner_->engine().time();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  engine().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_->activeInHierarchy();
}

void Component::Think(uint8_t flags) {
  if (think_ == flags) return;
  think_ = flags;
  // A constructor has no owner yet; the stored flags are read when the engine registers the
  // component after Start.
  if (owner_) engine().OnThinkChanged(this);
}

void Component::Invoke(std::string name, double delay, std::function<void()> fn) {
  // The negative rate can't be taken for a repeating call: InvokeRepeating insists on more than
  // zero.
  engine().scheduler().Invoke(this, std::move(name), delay, -1.0, std::move(fn));
}
void Component::InvokeRepeating(std::string name, double delay, double rate, std::function<void()> fn) {
  DL_ASSERT(rate > 0.0, "InvokeRepeating needs a positive rate");
  engine().scheduler().Invoke(this, std::move(name), delay, rate, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) {
  engine().scheduler().CancelInvoke(this, name);
}
void Component::CancelInvoke() {
  engine().scheduler().CancelInvokes(this);
}
bool Component::IsInvoking(std::string_view name) const {
  return engine().scheduler().IsInvoking(this, name);
}

// A refused task returns 0 and is destroyed unrun, since these coroutines start suspended.
uint64_t Component::StartCoroutine(Task task) {
  // Like a dead object's, an inactive object's sequences would never be resumed: refuse them.
  if (!owner_->activeInHierarchy() || destroying_) return 0;
  return engine().scheduler().StartCoroutine(this, std::move(task));
}
void Component::StopCoroutine(uint64_t id) {
  engine().scheduler().StopCoroutine(id);
}
void Component::StopAllCoroutines() {
  engine().scheduler().StopCoroutines(this);
}

}  // namespace dl

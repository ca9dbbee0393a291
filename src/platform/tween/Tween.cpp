/*
 * Builds tween records and hands them to the engine's TweenSystem, which owns and advances them,
 * while a Tween keeps only a handle. The factories capture the start value at once; the chained
 * setters then change the record in place. Each setter looks the handle up first and skips the
 * write when the record is gone.
 */
#include "platform/tween/Tween.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"

namespace dl {
namespace {
// Stamps both clocks, so a later Realtime() can switch clocks without losing the start time.
TweenState* Start(Engine& engine, std::unique_ptr<TweenState> s, float duration) {
  DL_ASSERT(duration >= 0.0f, "a tween needs a duration of zero or more");
  s->duration = duration;
  s->startGame = engine.time().time;
  s->startReal = engine.time().realtime;
  return engine.GetSystem<TweenSystem>().Add(std::move(s));
}
}  // namespace

Tween::Tween(TweenState* s) : state_(s) {}

Tween Tween::Scale(GameObject* obj, float target, float duration) {
  DL_ASSERT(obj, "scale tween of a missing object");
  auto s = std::make_unique<TweenState>();
  s->kind = TweenState::Kind::Scale;
  s->object = obj;
  s->fromScale = obj->transform().localScale;
  s->target = target;
  return Tween(Start(obj->engine(), std::move(s), duration));
}

Tween Tween::Scale(Component* c, float target, float duration) {
  DL_ASSERT(c && c->gameObject(), "scale tween of a missing component");
  return Scale(c->gameObject(), target, duration);
}

Tween Tween::Fill(Image* image, float target, float duration) {
  DL_ASSERT(image && image->gameObject(), "fill tween of a missing image");
  auto s = std::make_unique<TweenState>();
  s->kind = TweenState::Kind::Fill;
  s->image = image;
  s->fromFill = image->fillAmount();
  s->target = target;
  return Tween(Start(image->engine(), std::move(s), duration));
}

size_t Tween::Kill(GameObject* obj) {
  if (!obj) return 0;
  return obj->engine().GetSystem<TweenSystem>().KillFor(obj);
}

bool Tween::IsTweening(const GameObject* obj) {
  if (!obj) return false;
  TweenSystem* sys = obj->engine().FindSystem<TweenSystem>();
  return sys && sys->IsTweening(obj);
}

Tween& Tween::Ease(dl::Ease ease) {
  if (TweenState* s = state_.Get()) s->ease = ease;
  return *this;
}

Tween& Tween::Realtime(bool on) {
  if (TweenState* s = state_.Get()) s->realtime = on;
  return *this;
}

// Zero is asserted against because TweenSystem completes a tween only when loops > 0, so 0 would
// run on like a negative count.
Tween& Tween::Loops(int count, LoopType type) {
  DL_ASSERT(count != 0, "a tween runs at least one cycle (or -1 for endless)");
  if (TweenState* s = state_.Get()) {
    s->loops = count;
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (TweenState* s = state_.Get()) s->onComplete = std::move(fn);
  return *this;
}

// Only marks the record. TweenSystem::Update erases marked records after its loop, so a completion
// callback can kill tweens without disturbing the walk.
void Tween::Kill() {
  if (TweenState* s = state_.Get()) s->dead = true;
}

// A killed record stays in the list until that erase, so a live handle alone doesn't mean the
// tween is running.
bool Tween::active() const {
  const TweenState* s = state_.Get();
  return s && !s->dead;
}

}  // namespace dl

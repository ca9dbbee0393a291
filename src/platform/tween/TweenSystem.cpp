#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace dl {
namespace {
// Clocks are sums of frame steps; a tween that is due within this much counts as done, so a
// 0.25 s tween ends on the 15th step of 1/60 s and not one frame late.
constexpr double kDueSlack = 1e-6;
}  // namespace

GameObject* TweenState::targetObject() const {
  GameObject* obj = nullptr;
  if (kind == Kind::Scale) {
    obj = object.Get();
  } else if (Image* img = image.Get()) {
    obj = img->gameObject();
  }
  // An object waiting to be freed at the frame's end is gone for its tweens already.
  return obj && !obj->destroyPending() ? obj : nullptr;
}

TweenState* TweenSystem::Add(std::unique_ptr<TweenState> s) {
  tweens_.push_back(std::move(s));
  return tweens_.back().get();
}

size_t TweenSystem::KillFor(const GameObject* obj) {
  size_t n = 0;
  for (auto& s : tweens_) {
    if (s->dead || s->targetObject() != obj) continue;
    s->dead = true;
    ++n;
  }
  return n;
}

bool TweenSystem::IsTweening(const GameObject* obj) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [obj](const auto& s) { return !s->dead && s->targetObject() == obj; });
}

size_t TweenSystem::activeCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->dead; }));
}

void TweenSystem::Apply(TweenState& s, float k) {
  if (s.kind == TweenState::Kind::Scale) {
    s.object->transform().localScale = s.fromScale + (glm::vec3(s.target) - s.fromScale) * k;
  } else {
    s.image->SetFillAmount(s.fromFill + (s.target - s.fromFill) * k);
  }
}

void TweenSystem::Update(Engine& engine) {
  const Time& t = engine.time();
  // Tweens made by completion callbacks below start counting from this frame's clock and
  // take their first step next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenState& s = *tweens_[i];
    if (s.dead) continue;
    if (!s.targetObject()) {
      s.dead = true;  // died with its object: no completion
      continue;
    }
    const double elapsed = s.realtime ? t.realtime - s.startReal : t.time - s.startGame;
    const bool yoyo = s.loopType == LoopType::Yoyo;
    const double total = static_cast<double>(s.duration) * s.loops;
    if (s.loops > 0 && elapsed >= total - kDueSlack) {
      const bool endsAtStart = yoyo && s.loops % 2 == 0;
      // Exactly the end value, whatever the curve's rounding.
      if (s.kind == TweenState::Kind::Scale)
        s.object->transform().localScale = endsAtStart ? s.fromScale : glm::vec3(s.target);
      else
        s.image->SetFillAmount(endsAtStart ? s.fromFill : s.target);
      s.dead = true;
      if (s.onComplete) {
        auto fn = std::move(s.onComplete);
        fn();  // may add tweens: `tweens_` may grow, so `s` is not used after this
      }
      continue;
    }
    if (s.duration <= 0.0f) continue;  // endless zero-length loop: nothing to show
    const double cycles = elapsed / s.duration;
    const double cycle = std::floor(cycles);
    float phase = static_cast<float>(cycles - cycle);
    if (yoyo && static_cast<long long>(cycle) % 2 == 1) phase = 1.0f - phase;
    Apply(s, EaseValue(s.ease, phase));
  }
  std::erase_if(tweens_, [](const auto& s) { return s->dead; });
}

}  // namespace dl

#pragma once
// Tweens: a scene object's uniform scale or an image's fill amount moved to a target over a
// duration. A tween always starts from the value its target has when the tween is made; the
// target is reached exactly after the duration, measured on the game clock (frozen at time scale
// 0) or, with Realtime(), on the real clock. Tweens keep running on hidden objects and end
// quietly, with no completion call, when their object or image is destroyed.
//
//   dl::Tween::Scale(panel, 1.0f, 0.25f).Ease(dl::Ease::OutBounce).Realtime().OnComplete([] { ... });
//   dl::Tween::Scale(button, 0.95f, 0.75f).Loops(-1, dl::LoopType::Yoyo);   // endless pulse
//   dl::Tween::Fill(bar, 1.0f, 10.0f);                                        // default ease
//
// A Tween value is a weak reference: after its tween ended, its setters do nothing.
// Completion callbacks run during the engine's system update, after component Update.
#include <functional>

#include "platform/engine/Handle.h"
#include "platform/tween/Ease.h"

namespace dl {

class Component;
class GameObject;
class Image;
class TweenState;

enum class LoopType { Restart, Yoyo };

class Tween {
 public:
  Tween() = default;

  // Scales obj uniformly: localScale becomes (target, target, target).
  static Tween Scale(GameObject* obj, float target, float duration);
  // The same on a component's object (an image, a button).
  static Tween Scale(Component* c, float target, float duration);
  static Tween Fill(Image* image, float target, float duration);

  // Ends every running tween of obj and of its components, without completion calls.
  // Returns how many ended.
  static size_t Kill(GameObject* obj);
  static bool IsTweening(const GameObject* obj);

  Tween& Ease(dl::Ease ease);
  Tween& Realtime(bool on = true);
  // count < 0: endless (never completes). Yoyo runs every second cycle backwards; a finite
  // yoyo with an even count ends where it started.
  Tween& Loops(int count, LoopType type = LoopType::Restart);
  Tween& OnComplete(std::function<void()> fn);

  // Ends this tween where it stands, without its completion call.
  void Kill();
  bool active() const;

 private:
  explicit Tween(TweenState* s);
  Handle<TweenState> state_;
};

}  // namespace dl

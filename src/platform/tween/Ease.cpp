/*
 * Evaluates easing curves as closed-form polynomials. Progress at or beyond either end returns
 * exactly 0 or 1 before a curve is chosen, so the formulas only have to hold strictly in between.
 */
#include "platform/tween/Ease.h"

#include <algorithm>

namespace dl {
namespace {
// The usual overshoot of the Back curves (about 10 %).
constexpr float kBack = 1.70158f;

float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::Default:
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InBack:
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
    case Ease::InOutBack: {
      constexpr float c = kBack * 1.525f;
      const float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((c + 1.0f) * u - c));
      const float v = u - 2.0f;
      return 0.5f * (v * v * ((c + 1.0f) * v + c) + 2.0f);
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InCubic:
      return t * t * t;
  }
  return t;
}

}  // namespace dl

/*
 * Pointer and key input both end in SetValue, which cleans the number, updates the fill image and
 * then notifies if the stored value changed. The ends may be reversed, with minValue the larger.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace dl {

float Slider::Clean(float v) const {
  // NaN would pass through the clamp, so a non-finite input keeps the old value.
  if (!std::isfinite(v)) return value_;
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clean(v);
  Refresh();
}

void Slider::SetValue(float v) {
  const float old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  return range == 0.0f ? 0.0f : std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

bool Slider::OnNavigate(NavDirection d) {
  if (d != NavDirection::Left && d != NavDirection::Right) return false;
  if (!IsInteractable()) return true;
  // A whole-number slider moves by at least 1; a step of 0.05 from 3 would round straight back to
  // 3.
  const float s = std::max(std::abs(step), wholeNumbers ? 1.0f : 0.0f);
  SetValue(value_ + (d == NavDirection::Right ? s : -s));
  return true;
}

void Slider::OnPointerAt(glm::vec2 fraction) {
  if (!IsInteractable()) return;
  SetValue(minValue + (maxValue - minValue) * std::clamp(fraction.x, 0.0f, 1.0f));
}

void Slider::Refresh() {
  if (Image* f = fill.Get()) f->SetFillAmount(normalizedValue());
}

}  // namespace dl

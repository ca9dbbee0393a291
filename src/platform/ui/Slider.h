#pragma once
// A horizontal slider: a value between minValue and maxValue that the pointer drags (down on
// the track and move) and the arrow keys or D-pad step while it has the focus. Its fill image
// (a Filled, Horizontal image over the track) shows where the value stands; every change runs
// onValueChanged with the new value.
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace dl {

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  // One arrow press moves the value by this much; whole numbers round every value.
  float step = 0.05f;
  bool wholeNumbers = false;
  Handle<Image> fill;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamped (and rounded for whole numbers); runs onValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 along the range.
  float normalizedValue() const;

  // A tap alone changes nothing beyond where the pointer went down.
  bool OnTap() override { return IsInteractable(); }
  bool OnSubmit() override { return false; }
  bool OnNavigate(NavDirection d) override;
  void OnPointerAt(glm::vec2 fraction) override;
  void Start() override { Refresh(); }

 private:
  float Clean(float v) const;
  void Refresh();
  float value_ = 0.0f;
};

}  // namespace dl

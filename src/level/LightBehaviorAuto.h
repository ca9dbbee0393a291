#pragma once
// Drives the light on its object along a looping curve: one period lasts GraphScaleX seconds of
// game time, the curve is sampled on 0..1 and divided by GraphScaleY. Both scales must be
// positive. The period restarts whenever the component is enabled.
#include "platform/anim/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/render/Light.h"

class LightBehaviorAuto : public dl::Component {
 public:
  LightBehaviorAuto() { Think(dl::ThinkUpdate); }

  dl::AnimationCurve LightCurve;
  float GraphScaleX = 1.0f;
  float GraphScaleY = 1.0f;
  // Game time at which the current period began. Kept as the clock keeps it (double): a float
  // rounds it by up to a microsecond at 10 s and a millisecond after hours, moving the restart.
  double startTime = 0.0;
  dl::Handle<dl::Light> lightSource;

  void Start() override;
  void OnEnable() override;
  void Update() override;
};

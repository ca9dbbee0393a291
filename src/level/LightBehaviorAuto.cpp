/*
 * Samples the curve by the time elapsed in the current period and writes the result to the light
 * found in Start.
 */
#include "level/LightBehaviorAuto.h"

#include "platform/engine/GameObject.h"

void LightBehaviorAuto::Start() {
  lightSource = gameObject()->GetComponent<dl::Light>();
}

void LightBehaviorAuto::OnEnable() {
  startTime = time().time;
}

void LightBehaviorAuto::Update() {
  const double now = time().time;
  const double t = now - startTime;
  // t was taken before the restart, so this frame still samples past the end: 1.02 s into a 1 s
  // period evaluates at 1.02.
  if (t > GraphScaleX) startTime = now;
  if (dl::Light* light = lightSource.Get())
    light->intensity = LightCurve.Evaluate(static_cast<float>(t / GraphScaleX)) / GraphScaleY;
}

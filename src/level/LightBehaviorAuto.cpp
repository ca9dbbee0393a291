#include "level/LightBehaviorAuto.h"

#include "platform/engine/GameObject.h"

void LightBehaviorAuto::Start() {
  lightSource = gameObject()->GetComponent<dl::Light>();
}

void LightBehaviorAuto::OnEnable() {
  startTime = static_cast<float>(time().time);
}

void LightBehaviorAuto::Update() {
  const float now = static_cast<float>(time().time);
  const float t = now - startTime;
  if (t > GraphScaleX) startTime = now;
  if (dl::Light* light = lightSource.Get()) light->intensity = LightCurve.Evaluate(t / GraphScaleX) / GraphScaleY;
}

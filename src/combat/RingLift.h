#pragma once
// A ring that rises 9.5 units above where the scene placed it and sinks back, without end, at 2
// units per second of game time (a full rise and fall takes 9.5 s). Only its height changes.
#include "platform/engine/Component.h"

class RingLift : public dl::Component {
 public:
  RingLift() { Think(dl::ThinkUpdate); }

  float min = 0.0f;  // both taken from the placed height when the scene starts
  float max = 0.0f;

  // Rises from 0 to length and falls back to 0 as x grows by 2 x length.
  static float PingPong(float x, float length);

  void Start() override;
  void Update() override;
};

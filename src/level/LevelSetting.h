#pragma once
// One level's settings as the level scene holds them.
#include "platform/engine/GameObject.h"

struct LevelSetting {
  float LevelTime = 60.0f;               // the time limit in seconds (whole seconds: see TimerScript)
  dl::Handle<dl::GameObject> PlayerPos;  // not used by code
  int EnemiesWoken = -1;                 // how many of the level's group wake when it starts (-1: none)
};

#pragma once
// A fixture that owns an engine and plays game time in fixed steps, the way headless runs do.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace dltest {

constexpr float kStep = 1.0f / 60.0f;

// Plays whole frames until `seconds` of real time have gone by.
inline void RunFor(dl::Engine& engine, double seconds, float dt = kStep) {
  const long long frames = std::llround(seconds / dt);
  for (long long i = 0; i < frames && engine.running(); ++i) engine.Tick(dt);
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dl::Log::SetEcho(false);
    dl::Log::Clear();
  }
  void TearDown() override { dl::Log::SetEcho(true); }

  void Frames(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) engine.Tick(dt);
  }
  void Seconds(double s, float dt = kStep) { RunFor(engine, s, dt); }

  dl::Engine engine;
};

}  // namespace dltest

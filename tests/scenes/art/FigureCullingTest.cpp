#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "scenes/art/FigureCulling.h"
#include "support/EngineTest.h"

namespace {

// An eye at figure-middle height looking along +Z with a 60 degree view: the cone reaches
// atan(tan 30 * sqrt(1 + 2.4^2)), about 56.3 degrees off the axis, and a figure 60 m away
// widens it by asin(1.2 / 60), about 1.1 degrees. The default haze hides beyond about 196 m.
class FigureCullingTest : public dltest::EngineTest {};

struct Spot {
  const char* what;
  float degreesOff, distance;
  bool seen;
};

TEST_F(FigureCullingTest, OnlyFiguresNearOrInSightPoseAndTheRestStepSlower) {
  dl::GameObject* eye = engine.CreateObject("Main Camera");
  eye->tag = "MainCamera";
  eye->transform().localPosition = {0, 0.9f, 0};
  eye->AddComponent<dl::Camera>()->fieldOfView = 60.0f;
  const Spot spots[] = {
      {"near, behind", 180, 20, true},
      {"far, behind", 180, 60, false},
      {"far, ahead", 0, 150, true},
      {"lost in the haze", 0, 250, false},
      {"inside the cone's edge", 57, 60, true},
      {"outside the cone's edge", 58, 60, false},
  };
  auto& culling = engine.GetSystem<art::FigureCulling>();
  std::vector<dl::Animator*> figures;
  for (const Spot& s : spots) {
    dl::GameObject* f = engine.CreateObject(s.what);
    const float a = glm::radians(s.degreesOff);
    f->transform().localPosition = {s.distance * std::sin(a), 0, s.distance * std::cos(a)};
    figures.push_back(f->AddComponent<dl::Animator>());
    culling.Add(figures.back());
  }
  Frames(1);
  size_t seen = 0;
  for (size_t i = 0; i < figures.size(); ++i) {
    SCOPED_TRACE(spots[i].what);
    EXPECT_EQ(figures[i]->writePose(), spots[i].seen);
    EXPECT_EQ(figures[i]->stepInterval(), spots[i].seen ? 1 : culling.unseenStepInterval);
    seen += spots[i].seen ? 1 : 0;
  }
  EXPECT_EQ(culling.posingCount(), seen);
}

}  // namespace

/*
 * Plays the figure motions on a bare hierarchy of pivots, with no meshes, and reads the resulting
 * rotations back. The fixture poses the pivots as a zombie at rest, then adds all six clips to one
 * Animation on the root. Clips reach their pivots by object name, so the names given here are part
 * of what is tested. Expected angles are the rest pose plus the motion's own swing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/engine/Log.h"
#include "scenes/art/FigureClips.h"
#include "support/EngineTest.h"

namespace dl {

using art::FigureClip;
using art::FigureMotion;

namespace {

// The pivots of a built figure, with a zombie's stoop and raised arms as its rest pose.
struct Figure {
  GameObject* root;
  GameObject* body;
  GameObject* spine;
  GameObject* leftArm;
  GameObject* leftLeg;
};

// The rest rotations differ from zero on purpose: a clip that overwrote the rest pose instead of
// adding to it would give visibly wrong angles.
Figure BuildZombie(Engine& e) {
  auto euler = [](glm::vec3 d) { return glm::quat(glm::radians(d)); };
  Figure f;
  f.root = e.CreateObject("Figure");
  f.body = e.CreateObject("Body", f.root);
  GameObject* hips = e.CreateObject("Hips", f.body);
  hips->transform().localPosition = {0, 0.95f, 0};
  f.spine = e.CreateObject("Spine", hips);
  f.spine->transform().localRotation = euler({14, 0, 4});
  e.CreateObject("Head", f.spine)->transform().localRotation = euler({12, 0, -14});
  f.leftArm = e.CreateObject("LeftArm", f.spine);
  f.leftArm->transform().localRotation = euler({-88, 0, 4});
  e.CreateObject("RightArm", f.spine)->transform().localRotation = euler({-72, 0, -4});
  f.leftLeg = e.CreateObject("LeftLeg", hips);
  f.leftLeg->transform().localRotation = euler({-8, 0, 0});
  e.CreateObject("RightLeg", hips)->transform().localRotation = euler({10, 0, 0});
  return f;
}

class FigureClipsTest : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fig = BuildZombie(engine);
    anim = fig.root->AddComponent<Animation>();
    for (FigureMotion m : {FigureMotion::kIdle, FigureMotion::kWalk, FigureMotion::kRun,
                           FigureMotion::kAttack, FigureMotion::kShoot, FigureMotion::kDie})
      anim->AddClip(FigureClip(m));
  }
  Figure fig;
  Animation* anim = nullptr;
};

TEST_F(FigureClipsTest, EveryMotionFindsItsBonesByTheNamesTheGameUses) {
  // This reads what was logged while SetUp added the clips; the text would report a clip whose
  // target name is not in the figure.
  EXPECT_FALSE(Log::Contains("has no object"));
  for (const char* name : {"idle", "walk", "run", "attack", "shoot", "Die"})
    EXPECT_TRUE(anim->HasClip(name)) << name;
  EXPECT_EQ(FigureClip(FigureMotion::kRun), FigureClip(FigureMotion::kRun));  // shared, not rebuilt
}

TEST_F(FigureClipsTest, WalkSwingsTheLegsAboutTheirRestAndReturnsToIt) {
  anim->Play("walk");
  float lo = 1e9f, hi = -1e9f;
  // The frames must span a full cycle so that both extremes are met: -8 - 25 = -33 and -8 + 25 =
  // 17 degrees.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    const float pitch = glm::degrees(glm::eulerAngles(fig.leftLeg->transform().localRotation)).x;
    lo = std::min(lo, pitch);
    hi = std::max(hi, pitch);
  }
  EXPECT_NEAR(lo, -8 - 25, 1.0f);
  EXPECT_NEAR(hi, -8 + 25, 1.0f);
  // The zombie's arm keeps its roll under the swing.
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(fig.leftArm->transform().localRotation)).z, 4.0f, 0.5f);
  // Stopping first makes the next Play begin at time 0, and Sample applies that pose without
  // advancing a frame. The cycle starts at the -33 degree extreme, not at the -8 degree rest.
  anim->Stop();
  anim->Play("walk");
  anim->Sample();  // time 0 of a cycle: back at the start pose
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(fig.leftLeg->transform().localRotation)).x, -8 - 25, 0.1f);
}

TEST_F(FigureClipsTest, AttackHitsOncePerSwingAndDieLeavesTheBodyLying) {
  int hits = 0;
  anim->OnEvent("Hit", [&] { ++hits; });
  anim->Play("attack");
  Seconds(2.2);
  // An exact count catches both a missed event and one fired twice in a swing.
  EXPECT_EQ(hits, 2);

  anim->CrossFade("Die", 0.1f);
  // Long enough for the 0.1 s fade and the whole fall; playback must then have ended by itself, so
  // the motion does not loop.
  Seconds(1.5);
  EXPECT_FALSE(anim->isPlaying());
  // The body's up now points along the ground, towards the figure's back.
  const glm::vec3 up = fig.body->transform().localRotation * glm::vec3(0, 1, 0);
  // A y near 0 means the body lies flat, and a z near -1 means it fell backwards, not on its face
  // or side.
  EXPECT_LT(std::abs(up.y), 0.1f);
  EXPECT_LT(up.z, -0.9f);
}

}  // namespace
}  // namespace dl

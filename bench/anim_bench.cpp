// Per-frame cost of the animation layer: a crowd of figures with a ten-bone rig, each sampling
// a looping walk through an Animator or the legacy Animation, against the same crowd asleep.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

using namespace dl;

constexpr float kStep = 1.0f / 60.0f;
// Parents are listed before their children, because BuildRig looks for each parent among the
// objects it has already made. The same strings are the curve paths in WalkClip, so a renamed bone
// changes both together.
const char* kBones[] = {"Hips",
                        "Hips/Spine",
                        "Hips/Spine/Head",
                        "Hips/Spine/LeftArm",
                        "Hips/Spine/RightArm",
                        "Hips/Spine/LeftArm/Forearm",
                        "Hips/Spine/RightArm/Forearm",
                        "Hips/LeftLeg",
                        "Hips/RightLeg",
                        "Hips/LeftLeg/Shin"};

GameObject* BuildRig(Engine& e, int i) {
  GameObject* root = e.CreateObject("Zombie " + std::to_string(i));
  for (const char* path : kBones) {
    std::string p(path);
    // The last slash splits the parent path from the bone's own name: "Hips/Spine/Head" gives
    // "Hips/Spine" and "Head". A path without a slash hangs straight under the root.
    const size_t slash = p.rfind('/');
    GameObject* parent = root;
    if (slash != std::string::npos) {
      std::string up = p.substr(0, slash);
      // Walk down the already built part of the path.
      size_t at = 0;
      // For "Hips/Spine" the first pass takes "Hips" (at 0, next 4), the second starts at 5, finds
      // no further slash, takes "Spine" and leaves the loop.
      while (at <= up.size()) {
        const size_t next = up.find('/', at);
        const std::string part = up.substr(at, next == std::string::npos ? std::string::npos : next - at);
        // The range is fixed on the old parent's children before the loop starts, so moving parent
        // inside it does not disturb the walk. A part that is not found leaves parent where it
        // was.
        for (GameObject* c : parent->children())
          if (c->name() == part) parent = c;
        if (next == std::string::npos) break;
        at = next + 1;
      }
    }
    e.CreateObject(slash == std::string::npos ? p : p.substr(slash + 1), parent);
  }
  return root;
}

// Each bone swings on one axis and the hips bob: eleven channels, five keys each.
ClipPtr WalkClip() {
  AnimationClip c("walk", WrapMode::Loop);
  for (const char* path : kBones) {
    // The first and last keys hold the same value, so the loop joins without a jump.
    AnimationCurve swing(
        {{0, 0, 0, 0}, {0.25f, 20, 0, 0}, {0.5f, 0, 0, 0}, {0.75f, -20, 0, 0}, {1, 0, 0, 0}});
    c.AddCurve(path, AnimProperty::EulerX, swing);
  }
  // The hips peak at 0.25 and 0.75, twice in each swing of the limbs.
  c.AddCurve("Hips", AnimProperty::PositionY,
             AnimationCurve({{0, 0.95f, 0, 0},
                             {0.25f, 1.0f, 0, 0},
                             {0.5f, 0.95f, 0, 0},
                             {0.75f, 1.0f, 0, 0},
                             {1, 0.95f, 0, 0}}));
  return std::make_shared<const AnimationClip>(std::move(c));
}

// Nothing here fires isWalking or isIdle, so the figures stay in the state their animator starts
// in. With idleEnd, Dead is added ahead of Walk.
ControllerPtr Controller(const ClipPtr& walk, bool idleEnd) {
  AnimatorController c;
  c.AddTrigger("isWalking").AddTrigger("isIdle");
  if (idleEnd) {
    // A finished one-shot state with only trigger transitions: the animator sleeps.
    AnimationClip die("die", WrapMode::Clamp);
    die.AddCurve("Hips", AnimProperty::PositionY, AnimationCurve::Constant(0, 0.1f, 0.2f));
    c.AddState("Dead", std::make_shared<const AnimationClip>(std::move(die)));
  }
  c.AddState("Walk", walk);
  c.AddTriggerTransition(std::string(kAnyState), "Walk", "isWalking", 0.2f);
  return std::make_shared<const AnimatorController>(std::move(c));
}

// The first argument is the number of figures, the second is nonzero for the sleeping crowd. All
// figures share one controller and one clip.
void BM_AnimatorCrowd(benchmark::State& state) {
  Log::SetEcho(false);
  const bool asleep = state.range(1) != 0;
  Engine engine;
  const ClipPtr walk = WalkClip();
  const ControllerPtr ctl = Controller(walk, asleep);
  for (int i = 0; i < state.range(0); ++i) BuildRig(engine, i)->AddComponent<Animator>()->SetController(ctl);
  // Thirty ticks are half a second of game time, which keeps start-up and first-frame work out of
  // the timed loop.
  for (int i = 0; i < 30; ++i) engine.Tick(kStep);
  for (auto _ : state) engine.Tick(kStep);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorCrowd)->Args({100, 0})->Args({100, 1})->Args({1000, 0})->Unit(benchmark::kMicrosecond);

void BM_LegacyAnimationCrowd(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  const ClipPtr walk = WalkClip();
  for (int i = 0; i < state.range(0); ++i) {
    auto* a = BuildRig(engine, i)->AddComponent<Animation>();
    a->AddClip(walk);
    a->clip = "walk";
  }
  for (int i = 0; i < 30; ++i) engine.Tick(kStep);
  for (auto _ : state) engine.Tick(kStep);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The size matches the 100-figure runs of the other crowds, so the times can be compared directly.
BENCHMARK(BM_LegacyAnimationCrowd)->Arg(100)->Unit(benchmark::kMicrosecond);

// The engine with the same crowd and no animation at all: the floor the numbers above include.
void BM_CrowdWithoutAnimation(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  for (int i = 0; i < state.range(0); ++i) BuildRig(engine, i);
  for (int i = 0; i < 30; ++i) engine.Tick(kStep);
  for (auto _ : state) engine.Tick(kStep);
}
BENCHMARK(BM_CrowdWithoutAnimation)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_CurveEvaluate(benchmark::State& state) {
  AnimationCurve c({{0, 0, 0, 0}, {0.25f, 20, 0, 0}, {0.5f, 0, 0, 0}, {0.75f, -20, 0, 0}, {1, 0, 0, 0}});
  c.postWrapMode = WrapMode::Loop;
  float t = 0.0f, sum = 0.0f;
  for (auto _ : state) {
    sum += c.Evaluate(t);
    // Time is never reset: after 73 steps it passes 1, so from then on the loop wrapping is
    // measured along with the key search.
    t += 0.0137f;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CurveEvaluate);

}  // namespace

BENCHMARK_MAIN();

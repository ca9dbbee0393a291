/*
 * Makes the stock limb motions and keeps one finished clip for each, so that all figures share
 * them. FigureClip is the entry: on an empty slot it calls Build, which fills a clip with curves
 * addressed by pivot path. Cyclic motions get their curves from LoopCurve, while attack, shoot and
 * death use hand-placed keyframes with explicit slopes. LoopCurve is also open to other code that
 * builds gaits of its own.
 */
#include "scenes/art/FigureClips.h"

#include <array>
#include <vector>

namespace art {

using namespace dl;

namespace {

using namespace pivot;

// Limbs hang down, so a forward swing is a negative turn about X; the spine stands up, so a
// forward lean is a positive one.
ClipPtr Build(FigureMotion m) {
  switch (m) {
    case FigureMotion::kIdle: {
      AnimationClip c("idle", WrapMode::Loop);
      c.relative = true;
      c.AddCurve(kSpine, AnimProperty::EulerX, LoopCurve(2, {0, 2, 0, -1, 0}));
      // The head moves against the spine to stay nearly level: at 0.5 s the spine leans 2 degrees
      // forward and the head tips back 1.5.
      c.AddCurve(kHead, AnimProperty::EulerX, LoopCurve(2, {0, -1.5f, 0, 1, 0}));
      c.AddCurve(kLeftArm, AnimProperty::EulerZ, LoopCurve(2, {0, -2, 0, 1, 0}));
      c.AddCurve(kRightArm, AnimProperty::EulerZ, LoopCurve(2, {0, 2, 0, -1, 0}));
      return std::make_shared<const AnimationClip>(std::move(c));
    }
    case FigureMotion::kWalk:
    case FigureMotion::kRun: {
      const bool run = m == FigureMotion::kRun;
      // Walk and run share their curves and differ only in these numbers. An arm swings against
      // the leg on its own side: at 0 s of a walk the left leg is at -25 and the left arm at 15.
      const float p = run ? 0.6f : 1.0f, leg = run ? 45.0f : 25.0f, arm = run ? 35.0f : 15.0f;
      AnimationClip c(run ? "run" : "walk", WrapMode::Loop);
      c.relative = true;
      c.AddCurve(kLeftLeg, AnimProperty::EulerX, LoopCurve(p, {-leg, 0, leg, 0, -leg}));
      c.AddCurve(kRightLeg, AnimProperty::EulerX, LoopCurve(p, {leg, 0, -leg, 0, leg}));
      c.AddCurve(kLeftArm, AnimProperty::EulerX, LoopCurve(p, {arm, 0, -arm, 0, arm}));
      c.AddCurve(kRightArm, AnimProperty::EulerX, LoopCurve(p, {-arm, 0, arm, 0, -arm}));
      // The hips rise as each leg passes under them.
      const float bob = run ? 0.05f : 0.025f;
      c.AddCurve(kHips, AnimProperty::PositionY, LoopCurve(p, {0, bob, 0, bob, 0}));
      const float lean = run ? 10.0f : 2.0f;
      c.AddCurve(kSpine, AnimProperty::EulerX, LoopCurve(p, {lean, lean + 1, lean, lean + 1, lean}));
      // The twist goes round once per stride, while the bob and lean above repeat for each step.
      c.AddCurve(kSpine, AnimProperty::EulerY, LoopCurve(p, {4, 0, -4, 0, 4}));
      return std::make_shared<const AnimationClip>(std::move(c));
    }
    case FigureMotion::kAttack: {
      AnimationClip c("attack", WrapMode::Loop);
      c.relative = true;
      // Wind up, swing down onto the target, recover.
      AnimationCurve arms({{0, 0, 0, 0}, {0.35f, -50, 0, 0}, {0.5f, 40, 0, 0}, {1, 0, 0, 0}});
      // A keyframe holds time, value, incoming slope and outgoing slope; zero slopes make the
      // motion ease at each key. The lean shares the arms' key times, so body and arms strike
      // together.
      AnimationCurve lean({{0, 0, 0, 0}, {0.35f, -8, 0, 0}, {0.5f, 18, 0, 0}, {1, 0, 0, 0}});
      c.AddCurve(kLeftArm, AnimProperty::EulerX, arms);
      c.AddCurve(kRightArm, AnimProperty::EulerX, arms);
      c.AddCurve(kSpine, AnimProperty::EulerX, lean);
      // Must stay at the time of the key where the arms reach 40, or the blow lands out of step
      // with the swing.
      c.AddEvent(0.5f, "Hit");
      return std::make_shared<const AnimationClip>(std::move(c));
    }
    case FigureMotion::kShoot: {
      // Clamp holds the last pose, so the arm stays raised at -90 after the recoil peak of -104 at
      // 0.22 s.
      AnimationClip c("shoot", WrapMode::Clamp);
      c.relative = true;
      c.AddCurve(kRightArm, AnimProperty::EulerX,
                 AnimationCurve({{0, 0, 0, 0}, {0.15f, -90, 0, 0}, {0.22f, -104, 0, 0}, {0.5f, -90, 0, 0}}));
      c.AddCurve(kLeftArm, AnimProperty::EulerX,
                 AnimationCurve({{0, 0, 0, 0}, {0.2f, -70, 0, 0}, {0.5f, -70, 0, 0}}));
      c.AddCurve(kLeftArm, AnimProperty::EulerY,
                 AnimationCurve({{0, 0, 0, 0}, {0.2f, 25, 0, 0}, {0.5f, 25, 0, 0}}));
      return std::make_shared<const AnimationClip>(std::move(c));
    }
    // The turn is on "Body", whose origin lies at the feet, so the whole figure tips over there.
    // It passes to -88 and settles at -85, and the small rise keeps the back, about 0.12 behind
    // the spine, from sinking into the ground.
    case FigureMotion::kDie: {
      AnimationClip c("Die", WrapMode::Clamp);
      c.relative = true;
      // Knees give first, then the body tips back about the feet and lies flat.
      c.AddCurve(kBody, AnimProperty::EulerX,
                 AnimationCurve({{0, 0, 0, 0}, {0.25f, -5, 0, -60}, {0.8f, -88, 0, 0}, {1, -85, 0, 0}}));
      c.AddCurve(kBody, AnimProperty::PositionY,
                 AnimationCurve({{0, 0, 0, 0}, {0.8f, 0.12f, 0, 0}, {1, 0.1f, 0, 0}}));
      c.AddCurve(kLeftArm, AnimProperty::EulerZ, AnimationCurve({{0, 0, 0, 0}, {0.8f, -50, 0, 0}}));
      c.AddCurve(kRightArm, AnimProperty::EulerZ, AnimationCurve({{0, 0, 0, 0}, {0.8f, 50, 0, 0}}));
      c.AddCurve(kHead, AnimProperty::EulerX,
                 AnimationCurve({{0, 0, 0, 0}, {0.9f, -20, 0, 0}, {1, -15, 0, 0}}));
      return std::make_shared<const AnimationClip>(std::move(c));
    }
  }
  return nullptr;
}

}  // namespace

// The array has one slot per FigureMotion value, indexed by the enum; a new motion needs a larger
// array as well as a case in Build.
ClipPtr FigureClip(FigureMotion motion) {
  static std::array<ClipPtr, 6> clips;
  ClipPtr& slot = clips[static_cast<size_t>(motion)];
  if (!slot) slot = Build(motion);
  return slot;
}

// Needs at least two values, since n values span n - 1 intervals. For period 2 and {0, 2, 0, -1,
// 0} the step is 0.5; the first key sees -1 before it and 2 after it, giving slope 3, and the last
// key gets the same.
AnimationCurve LoopCurve(float period, std::initializer_list<float> values) {
  const std::vector<float> v(values);
  const size_t n = v.size();
  const float step = period / static_cast<float>(n - 1);
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < n; ++i) {
    // The end value repeats the first, so the neighbour across the seam is the one beyond it: v[n
    // - 2] going back, v[1] going forward.
    const float prev = i == 0 ? v[n - 2] : v[i - 1];
    const float next = i + 1 == n ? v[1] : v[i + 1];
    const float slope = (next - prev) / (2.0f * step);
    keys.push_back({step * static_cast<float>(i), v[i], slope, slope});
  }
  return AnimationCurve(std::move(keys));
}

}  // namespace art

#pragma once
// Stock motions for the figures built from primitive meshes (people and zombies): relative
// clips on the limb pivots "Body", "Body/Hips", "Body/Hips/Spine", "Body/Hips/Spine/Head",
// "Body/Hips/Spine/LeftArm", "Body/Hips/Spine/RightArm", "Body/Hips/LeftLeg" and
// "Body/Hips/RightLeg", played on the figure's root. Being relative, each suits every look:
// a zombie's raised arms and stoop stay and the swing comes on top.
#include <initializer_list>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationCurve.h"

namespace art {

enum class FigureMotion {
  kIdle,    // "idle": breathing, loops every 2 s
  kWalk,    // "walk": a 1 s stride, loops
  kRun,     // "run": a 0.6 s stride with a forward lean, loops
  kAttack,  // "attack": a two-armed swipe over 1 s, loops; event "Hit" where the arms land
  kShoot,   // "shoot": raises the right arm to aim with a recoil kick, 0.5 s, holds the aim
  kDie,     // "Die": falls backwards about the feet in 1 s and stays down
};

// One shared clip per motion (built on first use).
dl::ClipPtr FigureClip(FigureMotion motion);

// The limb pivots' paths below a figure's root, for clips of the game's own.
namespace pivot {
inline constexpr const char* kBody = "Body";
inline constexpr const char* kHips = "Body/Hips";
inline constexpr const char* kSpine = "Body/Hips/Spine";
inline constexpr const char* kHead = "Body/Hips/Spine/Head";
inline constexpr const char* kLeftArm = "Body/Hips/Spine/LeftArm";
inline constexpr const char* kRightArm = "Body/Hips/Spine/RightArm";
inline constexpr const char* kLeftLeg = "Body/Hips/LeftLeg";
inline constexpr const char* kRightLeg = "Body/Hips/RightLeg";
}  // namespace pivot

// A loop through evenly spaced values over `period` (the last value should equal the first),
// with slopes through the neighbours; the ends see each other, so the loop has no kink.
dl::AnimationCurve LoopCurve(float period, std::initializer_list<float> values);

}  // namespace art
